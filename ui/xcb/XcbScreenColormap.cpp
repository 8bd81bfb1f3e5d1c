/*
 * Two queries, each waiting for its reply, fetch the window's visual, colormap and root. The root
 * picks the matching screen from the connection's setup data, and that screen's default colormap
 * is set on the window if it has another.
 */
#include "XcbScreenColormap.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include "ui/xcb/XcbConnection.h"

namespace brontal {

void UseScreenColormap(WId id) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) return;
    const auto window = static_cast<xcb_window_t>(id);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (attributes != nullptr && geometry != nullptr) {
        for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
             xcb_screen_next(&screens)) {
            const xcb_screen_t* screen = screens.data;
            if (screen->root != geometry->root) continue;
            // X refuses a colormap made for another visual, so the visuals must match first.
            if (screen->root_visual == attributes->visual && attributes->colormap != screen->default_colormap) {
                const std::uint32_t colormap = screen->default_colormap;
                xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
                xcb_flush(connection);
            }
        }
    }
    // free() accepts null, so this also covers one query failing alone.
    std::free(attributes);
    std::free(geometry);
}

}  // namespace brontal
