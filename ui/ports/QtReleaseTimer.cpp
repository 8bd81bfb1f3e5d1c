#include "QtReleaseTimer.h"

namespace brontal {

QtReleaseTimer::QtReleaseTimer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The callback may start the timer again, which replaces callback_.
        auto callback = std::move(callback_);
        callback_ = nullptr;
        if (callback) callback();
    });
}

void QtReleaseTimer::startOnce(int milliseconds, std::function<void()> callback) {
    callback_ = std::move(callback);
    timer_.start(milliseconds < 0 ? 0 : milliseconds);
}

void QtReleaseTimer::stop() {
    timer_.stop();
    callback_ = nullptr;
}

}  // namespace brontal
