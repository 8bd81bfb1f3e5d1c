#pragma once
// Serves, from the event loop, the requests of later starts on the clock's
// settings folder that it come to the front (see OneClock.h), a few at each
// wakeup of the socket, so that the tick and the window's events come
// between them however many arrive.
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "ui/application/OneClock.h"

namespace brontal {

class FrontRequests {
public:
    // listener is the owner's socket; -1 serves nothing.
    FrontRequests(int listener, std::function<FrontAnswer()> comeToFront);
    // Stops serving: requests from then on wait unanswered until the process
    // ends, and their starts go on from there.
    void stop() { notifier_.reset(); }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<FrontAnswer()> comeToFront_;
};

}  // namespace brontal
