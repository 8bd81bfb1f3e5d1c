#pragma once
// The hourly chime's quiet hours: a small modal dialog of two hours, from
// and to, the chime silent from the first up to, but not including, the
// second, across midnight; equal hours mean none. OK writes them into the
// clock's state, cancel and Escape leave it as it was.
#include <QDialog>

#include "clock/ClockState.h"

class QPushButton;

namespace brontal {

class SpinEdit;

class QuietHours final : public QDialog {
public:
    // Drawn `zoom` times larger, or at the largest zoom that fits the screen of `parent`.
    QuietHours(ClockState& state, int zoom, QWidget* parent = nullptr);

    SpinEdit* fromEdit;
    SpinEdit* toEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void accept() override;

private:
    ClockState& state_;
};

}  // namespace brontal
