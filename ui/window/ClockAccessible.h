#pragma once
// What a screen reader finds of the clock window: its name is the program's,
// its description the time and date in the locale's format, with the alarm
// when one is set ("08:15 2024/3/4，07:00 響鬧"). The description is worked
// out when a reader asks for it, and announced as changed once a minute, at
// the minute, only while a reader listens: without one the clock does
// nothing for it, no timer included.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <functional>

namespace brontal {

class ClockAccessible final : public QAccessibleWidget {
public:
    ClockAccessible(QWidget* window, std::function<QString()> describe);
    QString text(QAccessible::Text kind) const override;

private:
    std::function<QString()> describe_;
};

// Announces the window's description as changed at each minute while an
// assistive technology is active.
class AccessibleMinutes final : public QAccessible::ActivationObserver {
public:
    // secondsIntoMinute: the wall clock's, to wait for the next minute.
    AccessibleMinutes(QWidget& window, std::function<int()> secondsIntoMinute);
    ~AccessibleMinutes() override;
    AccessibleMinutes(const AccessibleMinutes&) = delete;
    AccessibleMinutes& operator=(const AccessibleMinutes&) = delete;

    void accessibilityActiveChanged(bool active) override;
    bool waiting() const { return timer_.isActive(); }

private:
    void armForNextMinute();

    QWidget& window_;
    std::function<int()> secondsIntoMinute_;
    QTimer timer_;
};

}  // namespace brontal
