#include "PixelSurface.h"

#include <stdexcept>

namespace brontal::test {

PixelSurface::PixelSurface(int width, int height, std::uint32_t fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill & 0xFFFFFFu) {}

PixelSurface::PixelSurface(const assets::Picture& picture) : width_(picture.width), height_(picture.height) {
    pixels_.assign(picture.pixels, picture.pixels + static_cast<std::ptrdiff_t>(picture.width) * picture.height);
    for (auto& p : pixels_) p &= 0xFFFFFFu;
}

std::uint32_t PixelSurface::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel");
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

template <typename Op>
void PixelSurface::combine(const Surface& source, Rect from, Point to, Op op) {
    const auto& src = dynamic_cast<const PixelSurface&>(source);
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x) {
            const int sx = from.x + x, sy = from.y + y, tx = to.x + x, ty = to.y + y;
            if (sx < 0 || sy < 0 || sx >= src.width_ || sy >= src.height_) {
                ++readsOutside;
                continue;
            }
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            auto& target = pixels_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(tx)];
            target = op(target, src.at(sx, sy));
        }
}

void PixelSurface::copyFrom(const Surface& s, Rect from, Point to) {
    combine(s, from, to, [](std::uint32_t, std::uint32_t b) { return b; });
}
void PixelSurface::andFrom(const Surface& s, Rect from, Point to) {
    combine(s, from, to, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}
void PixelSurface::orFrom(const Surface& s, Rect from, Point to) {
    combine(s, from, to, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

}  // namespace brontal::test
