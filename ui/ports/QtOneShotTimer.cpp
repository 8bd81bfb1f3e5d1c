#include "QtOneShotTimer.h"

namespace brontal {

QtOneShotTimer::QtOneShotTimer() {
    timer_.setSingleShot(true);
    // The tick is armed for the first millisecond of a second; a coarse
    // timer could fire it up to 5 % of the wait early or late.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The callback may start the timer again, which replaces callback_.
        auto callback = std::move(callback_);
        callback_ = nullptr;
        if (callback) callback();
    });
}

void QtOneShotTimer::startOnce(int milliseconds, std::function<void()> callback) {
    callback_ = std::move(callback);
    timer_.start(milliseconds < 0 ? 0 : milliseconds);
}

void QtOneShotTimer::stop() {
    timer_.stop();
    callback_ = nullptr;
}

}  // namespace brontal
