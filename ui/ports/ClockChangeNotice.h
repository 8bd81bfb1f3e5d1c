#pragma once
// Hears when the wall clock is set: by the user, by time synchronisation, or
// on resume from suspend. On Linux a CLOCK_REALTIME timerfd armed with
// TFD_TIMER_CANCEL_ON_SET for a far-off absolute time is cancelled by every
// such change, and its descriptor becomes readable. Elsewhere nothing is
// heard, and the clock catches up with the next second it waits for.
#include <QObject>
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

}  // namespace brontal
