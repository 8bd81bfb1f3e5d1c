#pragma once
// The pixels of a new frame that differ from the frame kept before, taken
// into the kept one and told as a few rectangles: only they need enlarging
// and sending to the screen. A second hand's band of rows is up to fifty
// rows tall, of which a hand near twelve changes only a few columns.
#include <QImage>
#include <QRect>
#include <span>
#include <vector>

#include "clock/RowBands.h"

namespace brontal {

// What one more rectangle costs on its way to the screen, in screen pixels
// of 4 bytes: the request's header, the X server's dispatch and its walk of
// the round window's clip boxes, one a row of the circle. Counted in
// instructions, a request costs the server as much as some 4,000 pixels
// drawn, but a price of 4,096 was no lighter in CPU time (bench/README.md):
// a pixel more is drawn into memory that is cold each second.
inline constexpr int kRectangleCostPixels = 256;

class FrameChanges {
public:
    // Copies into `kept` the pixels of `frame` (both Format_RGB32, of one
    // size) that differ from it within the rows given, and returns, in the
    // frame's pixels from the top, rectangles that hold all of them once and
    // nothing of the rows that did not change. Rows outside the bands must be
    // equal already. Rows go in one rectangle as long as the unchanged pixels
    // it sends cost no more than another rectangle would: a frame pixel is
    // zoom x zoom screen pixels. The rectangles stay valid until the next call.
    std::span<const QRect> take(const QImage& frame, QImage& kept, const RowBands& rows, int zoom);

private:
    // Rows top to bottom - 1, the columns left to right - 1 of each: the
    // changed columns of rows next to each other that changed alike, or the
    // rectangle that a run of those becomes.
    struct RowBox {
        int top, bottom, left, right;
    };
    void group(int zoom);

    // Kept from one frame to the next, so that a frame allocates nothing.
    std::vector<RowBox> rows_;
    std::vector<QRect> rects_;
};

}  // namespace brontal
