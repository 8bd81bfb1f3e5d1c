#include "XcbDesktopHints.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

#include "ui/xcb/XcbConnection.h"

namespace brontal {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// A client message to the root window, as the window-manager hints ask a
// client to change its window's state: the window manager acts on it, for
// a window shown or about to be.
void SendToRoot(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                std::uint32_t d1 = 0, std::uint32_t d2 = 0) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = 1;  // from an ordinary program
    xcb_send_event(connection, 0, RootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

std::uint32_t CurrentDesktop(xcb_connection_t* connection) {
    const xcb_atom_t current = Atom(connection, "_NET_CURRENT_DESKTOP");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, RootOf(connection), current, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::uint32_t desktop = 0;
    if (reply != nullptr && xcb_get_property_value_length(reply) >= 4)
        desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return desktop;
}

}  // namespace

void SetShownInTaskbar(WId id, bool shown) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr || id == 0) return;
    const auto window = static_cast<xcb_window_t>(id);
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const std::uint32_t action = shown ? 0 : 1;  // remove, add
    SendToRoot(connection, window, state, action, Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
               Atom(connection, "_NET_WM_STATE_SKIP_PAGER"));
    SendToRoot(connection, window, state, action, Atom(connection, "_KDE_NET_WM_STATE_SKIP_SWITCHER"));
    xcb_flush(connection);
}

void SetOnEveryWorkspace(WId id, bool everywhere) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr || id == 0) return;
    const std::uint32_t desktop = everywhere ? 0xFFFFFFFFu : CurrentDesktop(connection);
    SendToRoot(connection, static_cast<xcb_window_t>(id), Atom(connection, "_NET_WM_DESKTOP"), desktop);
    xcb_flush(connection);
}

bool SetInputArea(WId id, const QRect& area) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr || id == 0) return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (shape == nullptr || !shape->present) return false;
    const auto window = static_cast<xcb_window_t>(id);
    if (area.isNull()) {
        xcb_shape_combine(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_SHAPE_SK_BOUNDING, window, 0, 0,
                          window);
    } else {
        const xcb_rectangle_t rectangle{static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                                        static_cast<std::uint16_t>(area.width()),
                                        static_cast<std::uint16_t>(area.height())};
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0,
                             0, 1, &rectangle);
    }
    xcb_flush(connection);
    return true;
}

class XcbWindowManaged::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(std::function<WId()> window, std::function<void()> managed)
        : window_(std::move(window)), managed_(std::move(managed)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY) return false;
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (reparent->window != static_cast<xcb_window_t>(window_())) return false;
        // After Qt has seen it too, from the event loop.
        QMetaObject::invokeMethod(QCoreApplication::instance(), managed_, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<WId()> window_;
    std::function<void()> managed_;
};

XcbWindowManaged::XcbWindowManaged(std::function<WId()> window, std::function<void()> managed)
    : filter_(std::make_unique<Filter>(std::move(window), std::move(managed))) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

XcbWindowManaged::~XcbWindowManaged() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

}  // namespace brontal
