#include "XcbScreenWake.h"

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include "ui/xcb/XcbConnection.h"

namespace brontal {

bool XcbWakeScreen() {
    xcb_connection_t* const connection = XcbConnection();
    if (connection == nullptr) return false;
    // xcb keeps the answer for the connection's life.
    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(connection, &xcb_dpms_id);
    if (dpms != nullptr && dpms->present != 0) {
        // A server whose DPMS is switched off refuses the request (BadMatch):
        // no display of it sleeps by DPMS. Its error is dropped here, not
        // reported by Qt as a fault.
        const xcb_void_cookie_t on = xcb_dpms_force_level_checked(connection, XCB_DPMS_DPMS_MODE_ON);
        xcb_discard_reply(connection, on.sequence);
    }
    xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
    xcb_flush(connection);
    return true;
}

}  // namespace brontal
