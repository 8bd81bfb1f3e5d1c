#pragma once
// A whole-number field: a line edit with two small arrow buttons at its right
// end. Unlike QSpinBox it keeps what the user typed until the focus leaves:
// reading parses the text without clamping (text that is no integer reads as
// the minimum), writing clamps, and leaving writes the clamped value back only
// where it differs, so text that is no integer stays as typed.
#include <QLineEdit>
#include <functional>
#include <optional>

class QToolButton;

namespace brontal {

class SpinEdit final : public QLineEdit {
    Q_OBJECT
public:
    SpinEdit(int minValue, int maxValue, QWidget* parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    int value() const;
    void setValue(int value);
    // Adds a step by reading and then writing, so it stops at the limits.
    void stepBy(int steps);
    // What leaving the field does.
    void clampOnLeave();

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    // Arrows `zoom` times as wide, for a zoomed dialog.
    void setZoom(int zoom);
    // The sound of a dropped key: QApplication::beep unless replaced.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }
    // Return and Enter go on to the dialog, for its default button, instead
    // of being refused with a beep.
    void passReturnToDialog() { passReturn_ = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool typingAccepted(const QString& typed) const;
    QToolButton* makeArrow(Qt::ArrowType arrow, int steps);
    void placeArrows();

    int min_;
    int max_;
    QToolButton* up_;
    QToolButton* down_;
    int arrowWidth_;
    std::function<void()> beep_;
    bool passReturn_ = false;
};

// The integer a text holds: leading blanks, an optional sign and decimal
// digits, nothing else. Anything else gives no value.
std::optional<int> ParseInteger(const QString& text);

}  // namespace brontal
