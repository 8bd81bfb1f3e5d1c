#include "XcbBlockedClicks.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPoint>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "ui/xcb/XcbConnection.h"

namespace brontal {
namespace {

// Qt takes the mouse through the X Input extension, version 2, where the
// server offers it, and through the core protocol's events elsewhere.
constexpr std::uint16_t kXiButtonPress = 4;
constexpr std::uint16_t kXiButtonRelease = 5;

// The start of an X Input 2 pointer event as xcb hands it over: the
// protocol's fields, with xcb's full sequence number after the first 32
// bytes. The pointer's place on the root is in 16.16 fixed point.
struct XiPointerEvent {
    std::uint8_t response_type;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t event_type;
    std::uint16_t deviceid;
    std::uint32_t time;
    std::uint32_t detail;  // the button
    std::uint32_t root;
    std::uint32_t event;  // the window
    std::uint32_t child;
    std::uint32_t full_sequence;
    std::int32_t root_x;
    std::int32_t root_y;
};
static_assert(sizeof(XiPointerEvent) == 44);

// The major opcode of the X Input extension, or 0 where the server has none.
std::uint8_t XInputOpcode(xcb_connection_t* connection) {
    constexpr char kName[] = "XInputExtension";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr);
    if (reply == nullptr) return 0;
    const std::uint8_t opcode = reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

struct Button {
    bool press;
    std::uint32_t window;
    std::uint32_t button;
    QPoint at;  // on the root
};

std::optional<Button> ButtonOf(const xcb_generic_event_t* event, std::uint8_t xinput) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
        return Button{type == XCB_BUTTON_PRESS, button->event, button->detail, QPoint(button->root_x, button->root_y)};
    }
    if (type != XCB_GE_GENERIC || xinput == 0) return std::nullopt;
    XiPointerEvent xi;
    std::memcpy(&xi, event, sizeof xi);
    if (xi.extension != xinput || (xi.event_type != kXiButtonPress && xi.event_type != kXiButtonRelease))
        return std::nullopt;
    return Button{xi.event_type == kXiButtonPress, xi.event, xi.detail, QPoint(xi.root_x >> 16, xi.root_y >> 16)};
}

}  // namespace

class XcbBlockedClicks::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(std::uint8_t xinput, std::function<WId()> window, int slop, std::function<void()> clicked)
        : xinput_(xinput), window_(std::move(window)), slop_(slop), clicked_(std::move(clicked)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const std::optional<Button> button = ButtonOf(static_cast<const xcb_generic_event_t*>(message), xinput_);
        if (!button || button->button != XCB_BUTTON_INDEX_1 || button->window != window_()) return false;
        if (button->press) {
            pressedAt_ = button->at;
            return false;
        }
        const std::optional<QPoint> pressed = std::exchange(pressedAt_, std::nullopt);
        // Qt hears the clicks itself while no modal window blocks the clock.
        if (!pressed || QGuiApplication::modalWindow() == nullptr) return false;
        if ((button->at - *pressed).manhattanLength() > slop_) return false;
        // Run from the event loop, where a handler's error reaches its box
        // and the handler may end this watch.
        QMetaObject::invokeMethod(QCoreApplication::instance(), clicked_, Qt::QueuedConnection);
        return false;
    }

private:
    std::uint8_t xinput_;
    std::function<WId()> window_;
    int slop_;
    std::function<void()> clicked_;
    std::optional<QPoint> pressedAt_;
};

XcbBlockedClicks::XcbBlockedClicks(std::function<WId()> window, int slop, std::function<void()> clicked) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) return;
    filter_ = std::make_unique<Filter>(XInputOpcode(connection), std::move(window), slop, std::move(clicked));
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

XcbBlockedClicks::~XcbBlockedClicks() {
    if (filter_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

}  // namespace brontal
