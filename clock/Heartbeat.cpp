#include "Heartbeat.h"

namespace brontal {

int MillisecondsToNextTick(const ClockState& state, const LocalTime& now) {
    if (now.second != state.ShownSecond) return 0;
    if (state.Floating) return kFloatingTickMilliseconds;
    // The reading is truncated to the millisecond, so this wait ends at or
    // just after the boundary, never before it.
    return 1000 - now.millisecond;
}

void Heartbeat::arm(int milliseconds) {
    timer_.startOnce(milliseconds, [this] { fire(); });
}

void Heartbeat::start() {
    running_ = true;
    arm(0);
}

void Heartbeat::stop() {
    running_ = false;
    timer_.stop();
}

void Heartbeat::fire() {
    struct ArmNext {
        Heartbeat& heartbeat;
        ~ArmNext() { heartbeat.rearm(); }
    } armNext{*this};
    engine_.Tick();
}

void Heartbeat::rearm() {
    if (running_) arm(MillisecondsToNextTick(engine_.state(), clock_.now()));
}

void Heartbeat::clockWasSet() {
    if (running_) arm(0);
}

}  // namespace brontal
