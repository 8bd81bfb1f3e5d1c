#pragma once
// Aliased solid lines on a 32-bit pixel buffer. A 1-pixel line is the
// Bresenham line including both end points; a wider line covers every pixel
// whose centre lies within half the width of the segment (round caps), so a
// hand keeps the same thickness at every angle.
#include <cstdint>

namespace brontal {

struct PixelBuffer {
    std::uint32_t* pixels;
    int width;
    int height;
    int stride;  // in pixels
};

void DrawLine(PixelBuffer target, int x0, int y0, int x1, int y1, int width, std::uint32_t pixel);

}  // namespace brontal
