#pragma once
// Keeps the screen and the machine awake while the alarm rings. The screen
// is woken at the ring's start and again every 15 s while it rings (the
// screen saver reset, a display put to sleep turned on), so that even the
// shortest screen-saver timeout a desktop offers, one minute, never comes;
// and logind's inhibitor keeps the machine from suspending for the ring's
// time. A quiet clock costs nothing of it: the timer runs only while the
// alarm rings.
#include <functional>

#include "clock/EnginePorts.h"
#include "ui/ports/SleepInhibitor.h"

namespace brontal {

class AwakeWhileRinging final : public RingingWatch {
public:
    struct Setup {
        // Wakes the screen; the X server's (XcbWakeScreen) unless a test gives its own.
        std::function<void()> wakeScreen;
        SleepInhibitor::Setup inhibitor;
    };

    static constexpr int kWakeEveryMilliseconds = 15000;

    // timer: for the wakes while it rings; it must outlive this one.
    explicit AwakeWhileRinging(OneShotTimer& timer);
    AwakeWhileRinging(OneShotTimer& timer, Setup setup);

    void ringStarted() override;
    void ringEnded() override;

    const SleepInhibitor& inhibitor() const { return inhibitor_; }

private:
    void wake();

    OneShotTimer& timer_;
    std::function<void()> wakeScreen_;
    SleepInhibitor inhibitor_;
};

}  // namespace brontal
