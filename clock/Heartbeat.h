#pragma once
// When the clock's tick runs. A tick acts only while floating, or when the
// second on the wall clock differs from the one last drawn; at any other
// moment it would read the clock and do nothing. So rather than waking every
// 50 ms, the heartbeat arms its timer for the next moment a tick can act:
//   - a frame is due now (the first tick, after a repaint): at once;
//   - floating: the next step, 50 ms on;
//   - otherwise: the first millisecond of the next wall-clock second, so the
//     frame comes on time.
// Whatever changes the last drawn second or the floating mode outside a tick
// calls rearm(); a jump of the wall clock calls clockWasSet().
#include "ClockEngine.h"

namespace brontal {

inline constexpr int kFloatingTickMilliseconds = 50;

// The wait from now to the next tick that can act.
int MillisecondsToNextTick(const ClockState& state, const LocalTime& now);

class Heartbeat {
public:
    Heartbeat(ClockEngine& engine, WallClock& clock, OneShotTimer& timer)
        : engine_(engine), clock_(clock), timer_(timer) {}

    // Starts the ticks; the first one is armed at once.
    void start();
    // No more ticks, until the next start().
    void stop();
    bool running() const { return running_; }

    // The timer fired: runs the engine's Tick and arms the next tick, also when
    // the tick ends with an error, which then passes on to the caller.
    void fire();
    // Something outside a tick changed what the next tick does.
    void rearm();
    // The wall clock was set: the next tick comes at once.
    void clockWasSet();

private:
    void arm(int milliseconds);

    ClockEngine& engine_;
    WallClock& clock_;
    OneShotTimer& timer_;
    bool running_ = false;
};

}  // namespace brontal
