#pragma once
// Which screen the clock window belongs to, and where it goes when it cannot
// be reached. A window belongs to the screen that holds its centre; one whose
// centre lies on no screen belongs to the primary screen, the first of the
// list, for the floating motion, and is brought back onto the screen nearest
// to its centre by the rescue.
#include <optional>
#include <span>

#include "Geometry.h"

namespace brontal {

// The window's screen: the first that holds its centre, else the first of
// all; an empty rectangle when there is no screen at all.
Rect ScreenOfWindow(std::span<const Rect> screens, Point topLeft, Size window);

// Where a window whose centre lies on no screen goes: the nearest place
// where it lies wholly on the screen nearest to its centre (its top-left
// corner on that screen when the screen is smaller than the window). Nothing
// for a window whose centre is on a screen, however far it hangs over an
// edge, and nothing when there is no screen.
std::optional<Point> RescuedPlace(std::span<const Rect> screens, Point topLeft, Size window);

}  // namespace brontal
