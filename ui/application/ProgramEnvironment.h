#pragma once
// Settings of the toolkit that must be made before the application object
// exists: Qt never scales (the clock is 140 x 140 device pixels on every
// screen, times the zoom the program itself applies),
// and on a Wayland desktop it runs through XWayland, because a Wayland client
// can neither place nor stack its own window. The clock looks the same on
// every desktop: Qt's own style, not the desktop's theme module. Qt's own
// event loop runs it, not GLib's.
namespace brontal {

void PrepareToolkitEnvironment();

}  // namespace brontal
