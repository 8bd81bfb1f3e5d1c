#pragma once
// The clock window's place on the screen for the engine and the settings:
// the position of its top-left corner, the size of the primary screen and the
// rectangles of all screens, in device pixels (the program runs without
// high-DPI scaling).
//
// A shown window on X is moved with one request of its own (XcbMoveWindow),
// and the window manager's reports of those moves are kept from Qt: each one
// Qt hears costs it a round trip to the X server. Until the latest move is
// reported, the position is the one last asked for, so the floating motion
// steps on from where it sent the window. Qt hears one report in 20, and
// settle() brings it up to date wherever the place matters to it.
#include <QtGui/qwindowdefs.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "clock/EnginePorts.h"

class QPoint;
class QWidget;

namespace brontal {

class XcbMoveReports;

class QtWindowPlacement final : public WindowPlacement {
public:
    explicit QtWindowPlacement(QWidget& window);
    ~QtWindowPlacement() override;

    Point position() override;
    void moveTo(Point topLeft) override;
    Size primaryScreenSize() override;
    std::span<const Rect> screens() override;

    // Qt heard of a move of the window: the answer to one of our moves, or a
    // move of someone else's (the window manager's drag), which then counts.
    void windowMoved(const QPoint& at);
    // Brings Qt's idea of the window's place up to date.
    void settle();

private:
    bool keepFromQt(WId window, int x, int y);

    QWidget& window_;
    std::deque<Point> unreported_;  // moves sent and not yet reported, oldest first
    std::optional<Point> kept_;     // the place last reported, where Qt was not told
    int keptSinceQtHeard_ = 0;
    std::unique_ptr<XcbMoveReports> reports_;
    std::vector<Rect> screens_;  // refilled by each call, so a tick allocates nothing
};

}  // namespace brontal
