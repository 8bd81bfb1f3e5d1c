#pragma once
// Gives the clock's X window the screen's own colormap. Qt makes a colormap
// of its own for every window and has no way to choose another; the X server then paints the parts of the
// window's rectangle that its round shape leaves out in black instead of the
// desktop below, a black square behind the clock on a light desktop. The
// screen's colormap holds the same colours for the window's visual.
#include <QtGui/qwindowdefs.h>

namespace brontal {

// Does nothing where there is no X display or the window has a visual other
// than the screen's own.
void UseScreenColormap(WId window);

}  // namespace brontal
