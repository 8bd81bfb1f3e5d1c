#include "ClockChangeNotice.h"

#include <QSocketNotifier>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#endif

namespace brontal {

namespace {
ClockChangeArmHook armHook = nullptr;
}  // namespace

void SetClockChangeArmHookForTesting(ClockChangeArmHook hook) { armHook = hook; }

#if defined(__linux__)

ClockChangeNotice::ClockChangeNotice(std::function<void()> onChange) : onChange_(std::move(onChange)) {
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) return;
    if (!arm()) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { heard(); });
}

ClockChangeNotice::~ClockChangeNotice() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

// The timer itself never expires: its time is fixed, far beyond any reading
// of the clock, and no reading is taken to compute it, so a program whose
// clock readings are faked still arms the same far-off time.
bool ClockChangeNotice::arm() {
    itimerspec farOff{};
    farOff.it_value.tv_sec = static_cast<time_t>(INT32_MAX) * 2;  // the year 2106
    if (armHook != nullptr) {
        const ClockChangeArmTime at = armHook();
        farOff.it_value.tv_sec = static_cast<time_t>(at.seconds);
        farOff.it_value.tv_nsec = at.nanoseconds;
    }
    return ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farOff, nullptr) == 0;
}

void ClockChangeNotice::heard() {
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) < 0 && errno == EAGAIN) return;
    // The read failed with ECANCELED: the clock was set. The timer stays
    // cancelled, and its descriptor readable, until it is armed again.
    if (!arm()) notifier_->setEnabled(false);
    if (onChange_) onChange_();
}

#else

ClockChangeNotice::ClockChangeNotice(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
ClockChangeNotice::~ClockChangeNotice() = default;
bool ClockChangeNotice::arm() { return false; }
void ClockChangeNotice::heard() {}

#endif

}  // namespace brontal
