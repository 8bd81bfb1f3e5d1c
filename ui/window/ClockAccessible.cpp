#include "ClockAccessible.h"

#include <QWidget>

namespace brontal {

ClockAccessible::ClockAccessible(QWidget* window, std::function<QString()> describe)
    : QAccessibleWidget(window, QAccessible::Window), describe_(std::move(describe)) {}

QString ClockAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name: return widget()->windowTitle();
    case QAccessible::Description: return describe_ ? describe_() : QString();
    default: return QAccessibleWidget::text(kind);
    }
}

AccessibleMinutes::AccessibleMinutes(QWidget& window, std::function<int()> secondsIntoMinute)
    : window_(window), secondsIntoMinute_(std::move(secondsIntoMinute)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &window_, [this] {
        QAccessibleEvent changed(&window_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
        armForNextMinute();
    });
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive()) armForNextMinute();
}

AccessibleMinutes::~AccessibleMinutes() { QAccessible::removeActivationObserver(this); }

void AccessibleMinutes::accessibilityActiveChanged(bool active) {
    if (active)
        armForNextMinute();
    else
        timer_.stop();
}

// A little past the minute, so that the description read then is the new one.
void AccessibleMinutes::armForNextMinute() { timer_.start((60 - secondsIntoMinute_()) * 1000 + 20); }

}  // namespace brontal
