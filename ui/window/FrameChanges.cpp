#include "FrameChanges.h"

#include <algorithm>
#include <cstring>

namespace brontal {

// A row that changed is compared once from each end: the first and the last
// pixel that differ bound what it copies.
std::span<const QRect> FrameChanges::take(const QImage& frame, QImage& kept, const RowBands& rows, int zoom) {
    rows_.clear();
    const int width = kept.width();
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    const uchar* from = frame.constBits();
    uchar* to = kept.bits();
    for (const RowBand band : rows.clippedTo(kept.height())) {
        for (int y = band.top; y < band.bottom; ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(from + y * frame.bytesPerLine());
            auto* target = reinterpret_cast<QRgb*>(to + y * kept.bytesPerLine());
            if (std::memcmp(source, target, rowBytes) == 0) continue;
            int left = 0, right = width;
            while (source[left] == target[left]) ++left;
            while (source[right - 1] == target[right - 1]) --right;
            std::memcpy(target + left, source + left, static_cast<std::size_t>(right - left) * 4);
            rows_.push_back({y, left, right});
        }
    }
    group(zoom);
    return rects_;
}

// The changed rows in order, cut into runs, one rectangle a run (the rows
// between two changed ones of a run go with it): the cheapest cut by dynamic
// programming over where the last run starts. A second's frame changes some
// fifty rows, so the square of it is small.
void FrameChanges::group(int zoom) {
    rects_.clear();
    const std::size_t n = rows_.size();
    cost_.assign(n + 1, 0);
    start_.assign(n + 1, 0);
    const std::int64_t pixelCost = std::int64_t{zoom} * zoom;
    for (std::size_t end = 1; end <= n; ++end) {
        int left = rows_[end - 1].left, right = rows_[end - 1].right;
        cost_[end] = -1;
        for (std::size_t start = end; start-- > 0;) {
            left = std::min(left, rows_[start].left);
            right = std::max(right, rows_[start].right);
            const std::int64_t area = std::int64_t{right - left} * (rows_[end - 1].y + 1 - rows_[start].y);
            const std::int64_t cost = cost_[start] + area * pixelCost + kRectangleCostPixels;
            if (cost_[end] < 0 || cost < cost_[end]) {
                cost_[end] = cost;
                start_[end] = static_cast<int>(start);
            }
        }
    }
    for (std::size_t end = n; end > 0; end = static_cast<std::size_t>(start_[end])) {
        const auto first = static_cast<std::size_t>(start_[end]);
        int left = rows_[first].left, right = rows_[first].right;
        for (std::size_t i = first; i < end; ++i) {
            left = std::min(left, rows_[i].left);
            right = std::max(right, rows_[i].right);
        }
        rects_.emplace_back(left, rows_[first].y, right - left, rows_[end - 1].y + 1 - rows_[first].y);
    }
    std::reverse(rects_.begin(), rects_.end());
}

}  // namespace brontal
