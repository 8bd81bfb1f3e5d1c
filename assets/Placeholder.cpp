// Stand-in pictures until the real artwork lands: a plain ring and face, an
// empty sheet and a white mask.
#include <cmath>
#include <vector>

#include "Pictures.h"

namespace brontal::assets {
namespace {
// The returned Picture points into px, so the size is set before data() is taken and px must not
// be resized afterwards. The accessors below hold both as statics for that reason.
Picture Make(int w, int h, std::vector<std::uint32_t>& px, std::uint32_t (*f)(int, int)) {
    px.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y * w + x)] = f(x, y);
    return {w, h, px.data()};
}
std::uint32_t DialPixel(int x, int y) {
    // Pixel indices run from 0 to 139, so their midpoint is 69.5. Pixel (69, 5) lies about 64.5
    // from it and falls in the ring; corner (0, 0) lies about 98 away and is white.
    const double r = std::hypot(x - 69.5, y - 69.5);
    return r > 70 ? 0xFFFFFFFF : r > 59 ? 0xFF0000FF : 0xFFD4C0AD;
}
}  // namespace
const Picture& Dial() { static std::vector<std::uint32_t> p; static Picture pic = Make(140, 140, p, DialPixel); return pic; }
const Picture& Sheet() { static std::vector<std::uint32_t> p; static Picture pic = Make(256, 112, p, [](int, int) { return 0xFF000000u; }); return pic; }
const Picture& Mask() { static std::vector<std::uint32_t> p; static Picture pic = Make(256, 112, p, [](int, int) { return 0xFFFFFFFFu; }); return pic; }
const Picture& MainIcon() { static std::vector<std::uint32_t> p; static Picture pic = Make(32, 32, p, [](int, int) { return 0xFF0000FFu; }); return pic; }
const Picture& DesktopIcon(int) { return MainIcon(); }
}  // namespace brontal::assets
