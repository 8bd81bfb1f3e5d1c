#pragma once
#include "Geometry.h"

namespace brontal {

// Where the clock window stands and how large the primary screen is.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    virtual Point position() = 0;              // top-left corner, screen pixels
    virtual void moveTo(Point topLeft) = 0;    // sets left and top at once
    virtual Size primaryScreenSize() = 0;      // whole screen, read afresh each call
};

}  // namespace brontal
