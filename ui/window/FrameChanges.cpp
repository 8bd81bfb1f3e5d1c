#include "FrameChanges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brontal {

namespace {

// The scans below run over most of a row whose change is a hand's few
// columns wide: eight pixels at a time, with SSE2 where it is (a fifth fewer
// instructions than the compiler's own comparison of 32 bytes).
#if defined(__SSE2__)
bool EightEqual(const QRgb* a, const QRgb* b) {
    const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4)));
    return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xffff;
}
#else
bool EightEqual(const QRgb* a, const QRgb* b) { return std::memcmp(a, b, 32) == 0; }
#endif

// The first column from the left where the rows differ, or the width where
// they are equal.
int FirstDifference(const QRgb* a, const QRgb* b, int width) {
    int x = 0;
    while (x + 8 <= width && EightEqual(a + x, b + x)) x += 8;
    while (x < width && a[x] == b[x]) ++x;
    return x;
}

// One past the last column where the rows differ; they do somewhere.
int LastDifference(const QRgb* a, const QRgb* b, int width) {
    int x = width;
    while (x >= 8 && EightEqual(a + x - 8, b + x - 8)) x -= 8;
    while (a[x - 1] == b[x - 1]) --x;
    return x;
}

}  // namespace

// Each row that changed is compared from each end: the first and the last
// pixel that differ bound what it copies. Rows one after another with the
// same columns changed are one entry to group.
std::span<const QRect> FrameChanges::take(const QImage& frame, QImage& kept, const RowBands& rows, int zoom) {
    rows_.clear();
    const int width = kept.width();
    const qsizetype fromLine = frame.bytesPerLine(), toLine = kept.bytesPerLine();
    const uchar* from = frame.constBits();
    uchar* to = kept.bits();
    for (const RowBand band : rows.clippedTo(kept.height())) {
        for (int y = band.top; y < band.bottom; ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(from + y * fromLine);
            auto* target = reinterpret_cast<QRgb*>(to + y * toLine);
            const int left = FirstDifference(source, target, width);
            if (left == width) continue;
            const int right = LastDifference(source, target, width);
            std::memcpy(target + left, source + left, static_cast<std::size_t>(right - left) * 4);
            if (!rows_.empty() && rows_.back().bottom == y && rows_.back().left == left && rows_.back().right == right)
                rows_.back().bottom = y + 1;
            else
                rows_.push_back({y, y + 1, left, right});
        }
    }
    group(zoom);
    return rects_;
}

// The changed rows in order, cut into runs, one rectangle a run: a run ends
// where its rectangle would hold more unchanged pixels (the columns beside
// each row's change, and the rows between) than one more rectangle costs.
// A hand near twelve is one run, a diagonal one a run of a few rows each.
void FrameChanges::group(int zoom) {
    rects_.clear();
    if (rows_.empty()) return;
    const std::int64_t pixelCost = std::int64_t{zoom} * zoom;
    RowBox run = rows_.front();
    std::int64_t changed = std::int64_t{run.right - run.left} * (run.bottom - run.top);
    for (std::size_t i = 1; i < rows_.size(); ++i) {
        const RowBox& next = rows_[i];
        const int left = std::min(run.left, next.left), right = std::max(run.right, next.right);
        const std::int64_t nextChanged = std::int64_t{next.right - next.left} * (next.bottom - next.top);
        const std::int64_t unchanged = std::int64_t{right - left} * (next.bottom - run.top) - changed - nextChanged;
        if (unchanged * pixelCost <= kRectangleCostPixels) {
            run = {run.top, next.bottom, left, right};
            changed += nextChanged;
            continue;
        }
        rects_.emplace_back(run.left, run.top, run.right - run.left, run.bottom - run.top);
        run = next;
        changed = nextChanged;
    }
    rects_.emplace_back(run.left, run.top, run.right - run.left, run.bottom - run.top);
}

}  // namespace brontal
