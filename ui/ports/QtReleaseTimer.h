#pragma once
// The player's release timer as a single-shot Qt timer on the user-interface
// thread.
#include <QTimer>

#include "sound/ReleaseTimer.h"

namespace brontal {

class QtReleaseTimer final : public ReleaseTimer {
public:
    QtReleaseTimer();
    void startOnce(int milliseconds, std::function<void()> callback) override;
    void stop() override;

private:
    QTimer timer_;
    std::function<void()> callback_;
};

}  // namespace brontal
