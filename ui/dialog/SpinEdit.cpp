#include "SpinEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace brontal {

namespace {

constexpr int kArrowWidth = 15;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

}  // namespace

std::optional<int> ParseInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    const qsizetype signAt = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    // Empty text, blanks alone or a lone sign end here without a value.
    if (i == text.size()) return std::nullopt;
    // Checked digit by digit because toInt alone would also accept trailing blanks.
    for (qsizetype d = i; d < text.size(); ++d)
        if (text[d] < QLatin1Char('0') || text[d] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    // A number too large for an int fails here, so the field reads it as its minimum, not its
    // maximum.
    const int value = text.mid(signAt).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

SpinEdit::SpinEdit(int minValue, int maxValue, QWidget* parent)
    : QLineEdit(parent), min_(minValue), max_(maxValue), arrowWidth_(kArrowWidth), beep_(&QApplication::beep) {
    // Only digits belong here; keys go through the typing filter, not an input method.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    up_ = makeArrow(Qt::UpArrow, +1);
    down_ = makeArrow(Qt::DownArrow, -1);
    setTextMargins(0, 0, arrowWidth_, 0);
    // The clamp needs minValue to be no greater than maxValue.
    setValue(minValue);
}

void SpinEdit::setZoom(int zoom) {
    arrowWidth_ = kArrowWidth * zoom;
    setTextMargins(0, 0, arrowWidth_, 0);
    placeArrows();
}

QToolButton* SpinEdit::makeArrow(Qt::ArrowType arrow, int steps) {
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    // The button takes no focus itself, so pressing it while the field is being edited does not
    // count as leaving the field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatIntervalMs);
    // A click on an arrow takes the focus into the field, as a click on the text would.
    connect(button, &QToolButton::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    connect(button, &QToolButton::clicked, this, [this, steps] { stepBy(steps); });
    return button;
}

int SpinEdit::value() const { return ParseInteger(text()).value_or(min_); }

void SpinEdit::setValue(int value) { setText(QString::number(std::clamp(value, min_, max_))); }

// The old value is read unclamped: with limits 0 to 59, a typed 75 goes to 59 on either arrow.
void SpinEdit::stepBy(int steps) { setValue(value() + steps); }

void SpinEdit::clampOnLeave() {
    const int read = value();
    // Text that is no integer reads as min_, which is within the limits, so nothing is written;
    // 007 stays as typed too.
    if (read != std::clamp(read, min_, max_)) setValue(read);
}

bool SpinEdit::typingAccepted(const QString& typed) const {
    const QString separator = QLocale().decimalPoint();
    for (const QChar c : typed) {
        // Control characters pass so that Backspace reaches the line edit; keys without text, such
        // as Left, pass as an empty string.
        const bool control = c < QLatin1Char(' ') || c == QChar(0x7f);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!control && !digit && c != QLatin1Char('+') && c != QLatin1Char('-') && !separator.contains(c))
            return false;
    }
    return true;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: stepBy(+1); return;
    case Qt::Key_Down: stepBy(-1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (passReturn_)
            event->ignore();
        else
            beep_();
        return;
    default: break;
    }
    // Chords are commands (Ctrl+V pastes), not typing.
    const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!chord && !typingAccepted(event->text())) {
        beep_();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu or another program taking the focus does not leave the field.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) clampOnLeave();
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeArrows();
}

void SpinEdit::placeArrows() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int inner = height() - 2 * frame;
    const int x = width() - frame - arrowWidth_;
    up_->setGeometry(x, frame, arrowWidth_, inner / 2);
    // The lower arrow takes the odd pixel: an inner height of 17 gives 8 above and 9 below.
    down_->setGeometry(x, frame + inner / 2, arrowWidth_, inner - inner / 2);
}

}  // namespace brontal
