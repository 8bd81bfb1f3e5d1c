#pragma once
// The clock's manners as a desktop ornament, asked of the window manager and
// the X server directly. Qt leaves a shown window's task bar and workspace
// states alone unless the window is made anew as a Qt::Tool, which changes
// its type; the window manager's own client messages change them on the
// window as it is, shown or not. The input shape goes by the SHAPE request
// itself, since Qt's flag for input that passes through hides and shows the
// window again each time it changes.
#include <QRect>
#include <QWindow>
#include <functional>
#include <memory>

namespace brontal {

// Out of the task bar, the pager and the window switcher, or back in them
// (_NET_WM_STATE_SKIP_TASKBAR, _SKIP_PAGER, _KDE_NET_WM_STATE_SKIP_SWITCHER).
void SetShownInTaskbar(WId window, bool shown);
// On every workspace (_NET_WM_DESKTOP 0xFFFFFFFF), or on the current one.
void SetOnEveryWorkspace(WId window, bool everywhere);
// Clicks reach the window only within the rectangle (window pixels), the
// rest go to the windows below; or, for a null rectangle, wherever the
// window is drawn (its round shape). False without an X server with SHAPE.
bool SetInputArea(WId window, const QRect& area);

// Calls `managed` from the event loop each time a window manager takes the
// window that `window` names now into a frame of its own (a ReparentNotify),
// for as long as it lives. A window manager copies the window's input shape
// onto its frame only when the shape is set while it manages the window, so
// a shape set before it took the window is set again then.
class XcbWindowManaged {
public:
    XcbWindowManaged(std::function<WId()> window, std::function<void()> managed);
    ~XcbWindowManaged();
    XcbWindowManaged(const XcbWindowManaged&) = delete;
    XcbWindowManaged& operator=(const XcbWindowManaged&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace brontal
