#pragma once
// Aliased solid lines on a 32-bit pixel buffer. A 1-pixel line is the
// Bresenham line including both end points; a wider line covers every pixel
// whose centre lies within half the width of the segment (round caps), so a
// hand keeps the same thickness at every angle.
#include <cstdint>

#include "RowBands.h"

namespace brontal {

struct PixelBuffer {
    std::uint32_t* pixels;
    int width;
    int height;
    int stride;  // in pixels
};

// Draws the line's pixels that lie in the rows; the others are left alone.
void DrawLine(PixelBuffer target, int x0, int y0, int x1, int y1, int width, std::uint32_t pixel, RowBand rows);

// The rows that the line covers, whatever the buffer.
RowBand LineRows(int y0, int y1, int width);

}  // namespace brontal
