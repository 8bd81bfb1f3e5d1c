/*
 * Wraps a plain function in an event of its own type and sends it to a short-lived object, which
 * puts the call inside the application's dispatch.
 */
#include "HandlerCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace brontal {
namespace {

const QEvent::Type kHandlerEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class HandlerEvent final : public QEvent {
public:
    explicit HandlerEvent(const std::function<void()>& handler) : QEvent(kHandlerEvent), handler_(handler) {}
    void run() const { handler_(); }

private:
    // A reference is enough because sendEvent() delivers before CallHandler() returns; a posted
    // event could outlive the handler.
    const std::function<void()>& handler_;
};

class HandlerTarget final : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != kHandlerEvent) return QObject::event(event);
        static_cast<HandlerEvent*>(event)->run();
        return true;
    }
};

}  // namespace

void CallHandler(const std::function<void()>& handler) {
    HandlerTarget target;
    HandlerEvent event(handler);
    QCoreApplication::sendEvent(&target, &event);
}

}  // namespace brontal
