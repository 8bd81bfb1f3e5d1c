#pragma once
// Hears when the wall clock is set: by the user, by time synchronisation, or
// on resume from suspend. On Linux a CLOCK_REALTIME timerfd armed with
// TFD_TIMER_CANCEL_ON_SET for a far-off absolute time is cancelled by every
// such change, and its descriptor becomes readable. Elsewhere nothing is
// heard, and the clock catches up with the next second it waits for.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace brontal {

class ClockChangeNotice final {
public:
    explicit ClockChangeNotice(std::function<void()> onChange);
    ~ClockChangeNotice();
    ClockChangeNotice(const ClockChangeNotice&) = delete;
    ClockChangeNotice& operator=(const ClockChangeNotice&) = delete;

    // Whether changes are heard on this system.
    bool listening() const { return fd_ >= 0; }

private:
    bool arm();
    void heard();

    std::function<void()> onChange_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The moment, in seconds and nanoseconds of the wall clock, that an arming of
// the timer sets.
struct ClockChangeArmTime {
    std::int64_t seconds = 0;
    long nanoseconds = 0;
};
// Tests stand an expiry of the timer in for a set of the clock, which they
// cannot make without setting the clock of the whole machine: when set, the
// hook gives the moment of each arming in place of the far-off one.
using ClockChangeArmHook = ClockChangeArmTime (*)();
void SetClockChangeArmHookForTesting(ClockChangeArmHook hook);

}  // namespace brontal
