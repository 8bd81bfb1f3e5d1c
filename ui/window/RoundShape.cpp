/*
 * Works out the ellipse one frame row at a time, and applies the zoom only once a row's whole
 * pixels are settled.
 */
#include "RoundShape.h"

#include <QRect>
#include <cmath>
#include <vector>

namespace brontal {

QRegion InscribedEllipse(int width, int height) { return EnlargedEllipse(width, height, 1); }

QRegion EnlargedEllipse(int width, int height, int zoom) {
    if (width <= 0 || height <= 0 || zoom <= 0) return {};
    const double a = width / 2.0;
    const double b = height / 2.0;
    std::vector<QRect> rows;
    rows.reserve(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const double dy = (y + 0.5 - b) / b;
        const double reach = dy * dy <= 1 ? a * std::sqrt(1 - dy * dy) : -1;  // half the row's chord
        // The pixels x whose centre x + 0.5 lies within the chord.
        const int first = static_cast<int>(std::ceil(a - reach - 0.5));
        const int last = static_cast<int>(std::floor(a + reach - 0.5));
        // In a 4 x 4 frame at zoom 3, row 0 spans pixels 1 to 2 and becomes a 6 x 3 rectangle at
        // (3, 0).
        if (first <= last) rows.emplace_back(first * zoom, y * zoom, (last - first + 1) * zoom, zoom);
    }
    QRegion shape;
    // setRects needs sorted rectangles that do not overlap; one per row, top down, meets that.
    shape.setRects(rows.data(), static_cast<int>(rows.size()));
    return shape;
}

}  // namespace brontal
