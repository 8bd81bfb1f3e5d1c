#include "Screens.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace brontal {
namespace {

// Positions may lie anywhere an int reaches; the centre is taken wider.
struct Wide {
    std::int64_t x, y;
};

bool Holds(const Rect& screen, Wide p) {
    return p.x >= screen.x && p.x - screen.x < screen.width && p.y >= screen.y && p.y - screen.y < screen.height;
}

// The distance along one axis from a coordinate to the span [start, start + length).
std::int64_t Gap(std::int64_t at, int start, int length) {
    if (at < start) return std::int64_t{start} - at;
    const std::int64_t last = std::int64_t{start} + length - 1;
    return at > last ? at - last : 0;
}

// Wide enough for any two points an int reaches.
double SquaredDistance(const Rect& screen, Wide p) {
    const auto dx = static_cast<double>(Gap(p.x, screen.x, screen.width));
    const auto dy = static_cast<double>(Gap(p.y, screen.y, screen.height));
    return dx * dx + dy * dy;
}

// The start that keeps a span of `length` inside [start, start + room), or
// the room's start when it is too small.
int Inside(int at, int start, int room, int length) {
    const std::int64_t last = std::int64_t{start} + room - length;
    if (last < start) return start;
    return static_cast<int>(std::clamp<std::int64_t>(at, start, last));
}

Wide CentreOf(Point topLeft, Size window) {
    return {std::int64_t{topLeft.x} + window.width / 2, std::int64_t{topLeft.y} + window.height / 2};
}

}  // namespace

Rect ScreenOfWindow(std::span<const Rect> screens, Point topLeft, Size window) {
    if (screens.empty()) return {};
    const Wide centre = CentreOf(topLeft, window);
    for (const Rect& screen : screens)
        if (Holds(screen, centre)) return screen;
    return screens.front();
}

std::optional<Point> RescuedPlace(std::span<const Rect> screens, Point topLeft, Size window) {
    const Wide centre = CentreOf(topLeft, window);
    const Rect* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const Rect& screen : screens) {
        if (screen.width <= 0 || screen.height <= 0) continue;
        if (Holds(screen, centre)) return std::nullopt;
        const double distance = SquaredDistance(screen, centre);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    if (nearest == nullptr) return std::nullopt;
    return Point{Inside(topLeft.x, nearest->x, nearest->width, window.width),
                 Inside(topLeft.y, nearest->y, nearest->height, window.height)};
}

}  // namespace brontal
