#pragma once
#include <span>

#include "Geometry.h"

namespace brontal {

// Where the clock window stands and which screens there are.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    virtual Point position() = 0;              // top-left corner, screen pixels
    virtual void moveTo(Point topLeft) = 0;    // sets left and top at once
    virtual Size primaryScreenSize() = 0;      // whole screen, read afresh each call
    // The rectangle of every screen (whole screens, task bars included) in
    // the one coordinate space of the desktop, the primary screen first; read
    // afresh each call and valid until the next one.
    virtual std::span<const Rect> screens() = 0;
};

}  // namespace brontal
