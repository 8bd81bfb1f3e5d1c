#pragma once
// The engine's one-shot timer as a single-shot precise Qt timer, which fires
// on the user-interface thread and goes on firing inside modal loops.
#include <QTimer>

#include "clock/EnginePorts.h"

namespace brontal {

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer();
    void startOnce(int milliseconds, std::function<void()> callback) override;
    void stop() override;
    bool isActive() const { return timer_.isActive(); }
    // The wait left before the callback, or -1 when none is pending.
    int remainingMilliseconds() const { return timer_.remainingTime(); }

private:
    QTimer timer_;
    std::function<void()> callback_;
};

}  // namespace brontal
