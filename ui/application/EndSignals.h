#pragma once
// SIGTERM, SIGINT and SIGHUP end the clock the way closing its window does.
// The handler only writes a byte into a pipe; the event loop reads it and
// calls the callback, so the ending runs on the user-interface thread like
// every other handler. A signal that comes before the loop runs waits in the
// pipe until it does.
#include <functional>

namespace brontal {

class EndSignals {
public:
    // Installs the handlers; call once, before the application object exists.
    static void Install();
    // Starts delivering the signals, caught since Install(), to onEnd; a
    // later call hands them to another callback.
    static void Deliver(std::function<void()> onEnd);
};

}  // namespace brontal
