/*
 * Watches the listening socket from the event loop; the connection's handler uses this object's
 * callback, so the notifier must not outlive it.
 */
#include "FrontRequests.h"

namespace brontal {

FrontRequests::FrontRequests(int listener, std::function<FrontAnswer()> comeToFront)
    : comeToFront_(std::move(comeToFront)) {
    if (listener < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                     [this, listener] { AnswerFrontRequests(listener, comeToFront_); });
}

}  // namespace brontal
