#pragma once
// The alarm's options, a second modal dialog opened from the alarm group of
// the alarm and chime dialog: the days of the week it rings on, how long it
// rings unanswered, the snooze's length, its volume and its fade-in, and its
// sound: the clock's built-in one can be heard here and chosen in place of
// a file. The dialog edits the values it is given and writes them back on OK
// only; the alarm dialog keeps them until its own OK stores them.
#include <QDialog>
#include <array>
#include <cstdint>

#include "clock/ClockState.h"
#include "clock/EnginePorts.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace brontal {

class SpinEdit;

// The values that the options dialog edits, as the clock's state holds them.
struct AlarmOptionValues {
    std::uint8_t days = kEveryDay;  // bit 0 Monday .. bit 6 Sunday
    int ringMinutes = 10;
    int snoozeMinutes = 5;
    int volumePercent = 100;
    int fadeSeconds = 0;
    bool operator==(const AlarmOptionValues&) const = default;
};

AlarmOptionValues AlarmOptionsOf(const ClockState& state);
void StoreAlarmOptions(const AlarmOptionValues& values, ClockState& state);

class AlarmOptions final : public QDialog {
    Q_OBJECT
public:
    // `soundFile` is the text of the alarm dialog's file box, empty for the
    // built-in sound. The dialog is drawn `zoom` times larger, or at the
    // largest zoom that fits the screen of `parent`.
    AlarmOptions(AlarmOptionValues& values, const QString& soundFile, Player& player, int zoom,
                 QWidget* parent = nullptr);

    int zoom() const { return zoom_; }
    // After OK: whether the alarm's file is to be emptied, so that the
    // built-in sound rings.
    bool builtInSoundChosen() const { return builtInChosen_; }

    // Controls, in tab order.
    std::array<QCheckBox*, 7> dayBoxes{};  // Monday first
    QPushButton* everyDayButton;
    QPushButton* weekdaysButton;
    QPushButton* weekendButton;
    SpinEdit* ringMinutesEdit;
    SpinEdit* snoozeMinutesEdit;
    SpinEdit* volumeEdit;
    SpinEdit* fadeSecondsEdit;
    QPushButton* toneButton;          // plays the built-in sound once at the volume
    QPushButton* builtInSoundButton;  // the built-in sound in place of the file
    QPushButton* okButton;
    QPushButton* cancelButton;
    QLabel* soundName;  // the file that rings, or that the built-in sound does
    QLabel* noDayNote;  // shown while no day is ticked, when OK cannot be pressed

    void choosePreset(std::uint8_t days);
    void playTone();
    void useBuiltInSound();
    std::uint8_t tickedDays() const;

    void accept() override;

private:
    void makeControls();
    void applyZoom();
    void placeControls();
    void orderTabs();
    void connectHandlers();
    void fill(const QString& soundFile);
    void showSoundName();
    void daysChanged();

    AlarmOptionValues& values_;
    Player& player_;
    const int zoom_;
    QString soundFile_;
    bool builtInChosen_ = false;
};

}  // namespace brontal
