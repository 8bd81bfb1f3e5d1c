#include "XcbWindowDrag.h"

#include <xcb/xcb.h>
#include <QThread>

#include <cstdlib>
#include <cstring>

#include "ui/xcb/XcbConnection.h"

namespace brontal {
namespace {

// Passing 0 for only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE here
// means that the request failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Whether the window manager lists the atom among what it supports; asked at
// each drag, since window managers come and go.
bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
    // The length counts 32-bit units, so at most the first 4096 atoms are read. A root without the
    // property gives an empty value, and the answer is false.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    if (reply == nullptr) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: 240 bytes make 60 atoms.
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == atom;
    std::free(reply);
    return found;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (reply == nullptr) return XCB_WINDOW_NONE;
    const xcb_window_t root = reply->root;
    std::free(reply);
    return root;
}

constexpr std::uint32_t kMove = 8;     // _NET_WM_MOVERESIZE_MOVE
constexpr std::uint32_t kCancel = 11;  // _NET_WM_MOVERESIZE_CANCEL

void SendMoveResize(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, xcb_atom_t moveResize,
                    QPoint pointer, std::uint32_t direction) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = moveResize;
    message.data.data32[0] = static_cast<std::uint32_t>(pointer.x());
    message.data.data32[1] = static_cast<std::uint32_t>(pointer.y());
    message.data.data32[2] = direction;
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1;  // a normal program asks
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace

void WaitUntilWindowAt(WId id, QPoint topLeft, int atMostMs) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) return;
    const auto window = static_cast<xcb_window_t>(id);
    const xcb_window_t root = RootOf(connection, window);
    if (root == XCB_WINDOW_NONE) return;
    for (int attempt = 0; attempt <= atMostMs / 5; ++attempt) {
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
        if (reply == nullptr) return;
        const QPoint at(reply->dst_x, reply->dst_y);
        std::free(reply);
        if (at == topLeft) return;
        QThread::msleep(5);
    }
}

bool StartWindowManagerMove(WId id, QPoint pointer) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) return false;
    const auto window = static_cast<xcb_window_t>(id);
    const xcb_window_t root = RootOf(connection, window);
    const xcb_atom_t moveResize = Atom(connection, "_NET_WM_MOVERESIZE");
    if (root == XCB_WINDOW_NONE || !Supported(connection, root, moveResize)) return false;

    // The button's own grab goes first, so that the window manager can take the pointer.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    SendMoveResize(connection, window, root, moveResize, pointer, kMove);
    return true;
}

bool LeftButtonDown(WId id) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, static_cast<xcb_window_t>(id)), nullptr);
    const bool down = reply != nullptr && (reply->mask & XCB_BUTTON_MASK_1) != 0;
    std::free(reply);
    return down;
}

void CancelWindowManagerMove(WId id) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) return;
    const auto window = static_cast<xcb_window_t>(id);
    const xcb_window_t root = RootOf(connection, window);
    if (root == XCB_WINDOW_NONE) return;
    SendMoveResize(connection, window, root, Atom(connection, "_NET_WM_MOVERESIZE"), {}, kCancel);
}

}  // namespace brontal
