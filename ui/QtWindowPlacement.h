#pragma once
// The clock window's place on the screen for the engine and the settings:
// the position of its top-left corner, the size of the primary screen and the
// rectangles of all screens, in device pixels (the program runs without
// high-DPI scaling).
#include <vector>

#include "clock/WindowPlacement.h"

class QWidget;

namespace brontal {

class QtWindowPlacement final : public WindowPlacement {
public:
    explicit QtWindowPlacement(QWidget& window) : window_(window) {}

    Point position() override;
    void moveTo(Point topLeft) override;
    Size primaryScreenSize() override;
    std::span<const Rect> screens() override;

private:
    QWidget& window_;
    std::vector<Rect> screens_;  // refilled by each call, so a tick allocates nothing
};

}  // namespace brontal
