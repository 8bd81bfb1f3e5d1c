#pragma once
// Settings of the toolkit that must be made before the application object
// exists: the clock never scales (140 x 140 device pixels on every screen),
// and on a Wayland desktop it runs through XWayland, because a Wayland client
// can neither place nor stack its own window.
namespace brontal {

void PrepareToolkitEnvironment();

}  // namespace brontal
