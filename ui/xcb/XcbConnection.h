#pragma once
// The one way to Qt's own X connection, for the few places where the program
// talks to the X server itself. Qt opens and owns the connection; requests
// sent on it here go in order with Qt's own.
struct xcb_connection_t;

namespace brontal {

// Qt's connection to the X server, or nullptr where the program does not run
// on Qt's X platform (Wayland without XWayland, offscreen, another system).
xcb_connection_t* XcbConnection();

}  // namespace brontal
