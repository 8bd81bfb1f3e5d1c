#include "AwakeWhileRinging.h"

#include <utility>

#include "ui/xcb/XcbScreenWake.h"

namespace brontal {

AwakeWhileRinging::AwakeWhileRinging(OneShotTimer& timer) : AwakeWhileRinging(timer, Setup{}) {}

AwakeWhileRinging::AwakeWhileRinging(OneShotTimer& timer, Setup setup)
    : timer_(timer),
      wakeScreen_(setup.wakeScreen ? std::move(setup.wakeScreen) : [] { XcbWakeScreen(); }),
      inhibitor_(std::move(setup.inhibitor)) {}

void AwakeWhileRinging::ringStarted() {
    wake();
    inhibitor_.hold();
}

void AwakeWhileRinging::ringEnded() {
    timer_.stop();
    inhibitor_.release();
}

void AwakeWhileRinging::wake() {
    wakeScreen_();
    timer_.startOnce(kWakeEveryMilliseconds, [this] { wake(); });
}

}  // namespace brontal
