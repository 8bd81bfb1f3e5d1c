#pragma once
// Hands a drag of the clock window to the X window manager
// (_NET_WM_MOVERESIZE). The window manager moves the window by the pointer's
// motion from the point named in the request, starting from where it last
// placed the window itself; so the program first waits until the window
// stands where the program put it, and then names the pointer's point of
// that moment. The clock then follows the pointer exactly, from the press on.
// Qt's QWindow::startSystemMove() can do neither: it sends the request at
// once with the pointer Qt last saw, and the clock jumped by the part of its
// own first move that the window manager had not carried out yet.
#include <QtGui/qwindowdefs.h>
#include <QPoint>

namespace brontal {

// Waits a little, `atMostMs` at most, until the window system has the
// window's client area at `topLeft` (screen pixels), where the program moved
// it: a window manager carries out such a move in its own time, or never.
void WaitUntilWindowAt(WId window, QPoint topLeft, int atMostMs);

// Starts the window manager's move of the window, the pointer being at
// `pointer`; false, and nothing sent, where there is no X display or its
// window manager does not move windows for programs.
bool StartWindowManagerMove(WId window, QPoint pointer);

// Whether the left button is down right now, as the X server has it.
bool LeftButtonDown(WId window);

// Calls off a move that the window manager was asked for
// (_NET_WM_MOVERESIZE_CANCEL): for a button released before the window
// manager took the pointer, after which its move would follow the pointer
// with no button held, until the next click.
void CancelWindowManagerMove(WId window);

}  // namespace brontal
