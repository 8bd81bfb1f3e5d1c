#pragma once
// Moving a top-level X window cheaply. Qt's own move also rewrites the
// window's size hints each time, which the window manager reads back, and
// every report of a move costs Qt a round trip to read the window's frame
// extents: for a window that floats 20 steps a second, that is most of the
// motion's cost. Here a move is one ConfigureWindow request, and the reports
// that answer our own moves can be kept from Qt.
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>

namespace brontal {

// Sends the move where the program runs on X; false, and nothing sent, on any
// other platform.
bool XcbMoveWindow(WId window, int x, int y);

// Hears the reports of window moves (ConfigureNotify) before Qt does, for as
// long as it lives. `keep` is asked for each; true keeps it from Qt.
class XcbMoveReports {
public:
    explicit XcbMoveReports(std::function<bool(WId window, int x, int y)> keep);
    ~XcbMoveReports();
    XcbMoveReports(const XcbMoveReports&) = delete;
    XcbMoveReports& operator=(const XcbMoveReports&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace brontal
