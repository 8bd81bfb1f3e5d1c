#pragma once
// A one-shot timer on the user-interface thread, which the player uses to give
// the audio device back once a sound has played out. The program implements
// it with its toolkit's single-shot timer; tests drive it by hand.
#include <functional>

namespace brontal {

class ReleaseTimer {
public:
    virtual ~ReleaseTimer() = default;
    // Calls callback once, on the user-interface thread, about milliseconds
    // (>= 0) from now. A start while one is pending replaces it. The callback
    // may call startOnce() or stop() itself.
    virtual void startOnce(int milliseconds, std::function<void()> callback) = 0;
    // Drops a pending callback, if any; the callback is not called.
    virtual void stop() = 0;
};

}  // namespace brontal
