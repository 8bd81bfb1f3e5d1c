#pragma once
// The heartbeat's timer as a single-shot precise Qt timer, which fires on
// the user-interface thread and goes on firing inside modal loops.
#include <QTimer>

#include "clock/Heartbeat.h"

namespace brontal {

class QtTickTimer final : public TickTimer {
public:
    explicit QtTickTimer(QTimer& timer) : timer_(timer) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
    }
    void startOnce(int milliseconds) override { timer_.start(milliseconds); }
    void stop() override { timer_.stop(); }

private:
    QTimer& timer_;
};

}  // namespace brontal
