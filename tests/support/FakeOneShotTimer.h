#pragma once
// The engine's one-shot timer, fired by hand: fire() runs the pending
// callback at once, as the event loop would when the timer comes due;
// runWhenDue() first waits for its time on the steady clock, for tests of
// code that needs real time to pass (a sound playing out).
#include <chrono>
#include <functional>
#include <thread>

#include "clock/EnginePorts.h"

namespace brontal::test {

class FakeOneShotTimer final : public OneShotTimer {
public:
    using Clock = std::chrono::steady_clock;

    int armed = -1;  // the wait of the pending start; -1: nothing pending
    int starts = 0;

    void startOnce(int milliseconds, std::function<void()> callback) override {
        armed = milliseconds;
        due_ = Clock::now() + std::chrono::milliseconds(milliseconds);
        callback_ = std::move(callback);
        ++starts;
    }
    void stop() override {
        armed = -1;
        callback_ = nullptr;
    }

    bool pending() const { return static_cast<bool>(callback_); }
    // When the last callback that ran was called.
    Clock::time_point lastRun() const { return lastRun_; }

    // Runs the pending callback, if any; it may start the timer again.
    void fire() {
        auto callback = std::move(callback_);
        callback_ = nullptr;
        armed = -1;
        lastRun_ = Clock::now();
        if (callback) callback();
    }
    // False when nothing is pending or the callback is not due by deadline.
    bool runWhenDue(Clock::time_point deadline) {
        if (!callback_ || due_ > deadline) return false;
        std::this_thread::sleep_until(due_);
        fire();
        return true;
    }

private:
    Clock::time_point due_{};
    std::function<void()> callback_;
    Clock::time_point lastRun_{};
};

}  // namespace brontal::test
