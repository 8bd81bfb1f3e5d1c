#include "LineRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace brontal {
namespace {

// The rows of the buffer that a line may draw in.
RowBand Drawable(const PixelBuffer& t, RowBand rows) { return rows.clippedTo({0, t.height}); }

void Plot(PixelBuffer& t, RowBand rows, int x, int y, std::uint32_t pixel) {
    if (x >= 0 && y >= rows.top && x < t.width && y < rows.bottom) t.pixels[y * t.stride + x] = pixel;
}

void FillRow(PixelBuffer& t, int y, int fromX, int toX, std::uint32_t pixel) {
    fromX = std::max(fromX, 0);
    toX = std::min(toX, t.width - 1);
    std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
    for (int x = fromX; x <= toX; ++x) row[x] = pixel;
}

void Bresenham(PixelBuffer& t, RowBand rows, int x0, int y0, int x1, int y1, std::uint32_t pixel) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Plot(t, rows, x0, y0, pixel);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Widens [lo, hi] by the x-range of row y inside the disc of radius r at (cx, cy).
void AddDisc(double y, double cx, double cy, double r, double& lo, double& hi) {
    const double h = r * r - (y - cy) * (y - cy);
    if (h < 0) return;
    const double half = std::sqrt(h);
    lo = std::min(lo, cx - half);
    hi = std::max(hi, cx + half);
}

// The rows within r of the segment's rows, a hair wider either way.
RowBand CapsuleRows(int y0, int y1, double r) {
    return {static_cast<int>(std::ceil(std::min(y0, y1) - r - 1e-9)),
            static_cast<int>(std::floor(std::max(y0, y1) + r + 1e-9)) + 1};
}

// The capsule around the segment is convex, so its part on each row is one
// interval: the union of the two end discs and the band between them. Each
// row is worked out on its own, so drawing some rows gives them exactly.
void Capsule(PixelBuffer& t, RowBand rows, int x0, int y0, int x1, int y1, double r, std::uint32_t pixel) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    const RowBand covered = CapsuleRows(y0, y1, r).clippedTo(rows);
    for (int y = covered.top; y < covered.bottom; ++y) {
        double lo = 1e9, hi = -1e9;
        AddDisc(y, x0, y0, r, lo, hi);
        AddDisc(y, x1, y1, r, lo, hi);
        if (length > 0 && dy != 0) {
            // Band: |cross| <= r * length and 0 <= dot <= length^2, linear in x.
            // cross = dx * (y - y0) - dy * (x - x0); dot = dx * (x - x0) + dy * (y - y0).
            const double ry = y - y0;
            double a = (dx * ry - r * length) / dy, b = (dx * ry + r * length) / dy;
            double bandLo = std::min(a, b), bandHi = std::max(a, b);
            if (dx != 0) {
                double c = (-dy * ry) / dx, d = (length * length - dy * ry) / dx;
                bandLo = std::max(bandLo, std::min(c, d));
                bandHi = std::min(bandHi, std::max(c, d));
            } else if (ry * dy < 0 || ry * dy > length * length) {
                bandHi = bandLo - 1;
            }
            if (bandLo <= bandHi) {
                lo = std::min(lo, x0 + bandLo);
                hi = std::max(hi, x0 + bandHi);
            }
        } else if (length > 0 && std::abs(y - y0) <= r) {
            lo = std::min(lo, static_cast<double>(std::min(x0, x1)));
            hi = std::max(hi, static_cast<double>(std::max(x0, x1)));
        }
        if (lo <= hi)
            FillRow(t, y, static_cast<int>(std::ceil(lo - 1e-9)), static_cast<int>(std::floor(hi + 1e-9)), pixel);
    }
}

}  // namespace

void DrawLine(PixelBuffer target, int x0, int y0, int x1, int y1, int width, std::uint32_t pixel, RowBand rows) {
    rows = Drawable(target, rows);
    if (rows.empty()) return;
    if (width <= 1)
        Bresenham(target, rows, x0, y0, x1, y1, pixel);
    else
        Capsule(target, rows, x0, y0, x1, y1, width * 0.5, pixel);
}

RowBand LineRows(int y0, int y1, int width) {
    if (width <= 1) return {std::min(y0, y1), std::max(y0, y1) + 1};
    return CapsuleRows(y0, y1, width * 0.5);
}

}  // namespace brontal
