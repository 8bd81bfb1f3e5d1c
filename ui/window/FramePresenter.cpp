#include "FramePresenter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <utility>

namespace brontal {
namespace {

// The kept frame is opaque RGB32, whose pixels are 0xffRRGGBB. Read as the
// premultiplied ARGB that the X11 backing store usually holds they are the
// same opaque colours, so the frame reaches the window by a plain copy: a
// format conversion would hand the work to Qt's thread pool and wake two more
// threads every second.
QImage InTargetFormat(const QImage& frame, QPainter& painter) {
    const QPaintDevice* device = painter.paintEngine()->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return frame;
    const QImage::Format target = static_cast<const QImage*>(device)->format();
    if (target != QImage::Format_ARGB32_Premultiplied && target != QImage::Format_ARGB32) return frame;
    return QImage(frame.constBits(), frame.width(), frame.height(), frame.bytesPerLine(), target);
}

// Each pixel of the row `zoom` times over. A zoom known when compiled lets
// the inner loop unroll: the widening is most of a zoomed frame's cost.
template <int Zoom>
void WidenRowBy(const QRgb* source, int width, QRgb* target) {
    for (int x = 0; x < width; ++x, target += Zoom)
        for (int i = 0; i < Zoom; ++i) target[i] = source[x];
}

void WidenRow(const QRgb* source, int width, int zoom, QRgb* target) {
    switch (zoom) {
    case 2: WidenRowBy<2>(source, width, target); return;
    case 3: WidenRowBy<3>(source, width, target); return;
    case 4: WidenRowBy<4>(source, width, target); return;
    default:
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < zoom; ++i) *target++ = source[x];
    }
}

}  // namespace

// Nearest neighbour by hand: each row of the frame is widened once and copied
// to the rows below it, with no filtering and no thread pool.
void Enlarge(const QImage& frame, int zoom, QImage& into, const RowBands& rows) {
    const QSize size = frame.size() * zoom;
    RowBands enlarged = rows.clippedTo(frame.height());
    if (into.size() != size || into.format() != QImage::Format_RGB32) {
        into = QImage(size, QImage::Format_RGB32);
        enlarged = RowBands::Whole(frame.height());
    }
    const auto rowBytes = static_cast<std::size_t>(size.width()) * 4;
    const uchar* from = frame.constBits();
    uchar* to = into.bits();
    for (const RowBand band : enlarged)
        for (int y = band.top; y < band.bottom; ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(from + y * frame.bytesPerLine());
            uchar* first = to + y * zoom * into.bytesPerLine();
            WidenRow(source, frame.width(), zoom, reinterpret_cast<QRgb*>(first));
            for (int i = 1; i < zoom; ++i) std::memcpy(first + i * into.bytesPerLine(), first, rowBytes);
        }
}

FramePresenter::FramePresenter(QWidget& window, const QImage& first)
    : window_(window), kept_(first), directOutput_(XcbFrameOutput::ForThisDisplay()) {
    if (directOutput_) window_.setAttribute(Qt::WA_PaintOnScreen);
}

// The frame composition has changed rows of the kept frame: show them now.
// This paint is the program's own and no repaint request of the window system.
void FramePresenter::present(const Surface& frame, const RowBands& rows) {
    kept_.present(frame, rows);
    if (rows.empty()) return;
    if (zoom_ != 1) Enlarge(kept_.image(), zoom_, enlarged_, rows);
    const RowBands shownRows = rows.scaled(zoom_);
    // On X the new rows go straight onto the window, without a paint; a
    // window that missed a frame gets the whole one.
    if (directOutput_ && window_.isVisible()) {
        const RowBands send = outputCurrent_ ? shownRows : RowBands::Whole(shown().height());
        outputCurrent_ = directOutput_->put(window_.windowHandle()->winId(), shown(), send);
        if (outputCurrent_) return;
    }
    outputCurrent_ = false;
    QRegion changed;
    for (const RowBand band : shownRows) changed += QRect(0, band.top, window_.width(), band.height());
    const PaintReason waiting = std::exchange(nextPaint_, PaintReason::NewFrame);
    window_.repaint(changed);
    // A window that painted nothing (a hidden one) keeps the reason that waited.
    if (nextPaint_ == PaintReason::NewFrame) nextPaint_ = waiting;
}

PaintReason FramePresenter::paint() {
    const PaintReason reason = std::exchange(nextPaint_, PaintReason::System);
    if (directOutput_) {
        // The window's own handle: a change of the flags gives it a new
        // native window, which QWidget::winId() does not follow.
        outputCurrent_ =
            directOutput_->put(window_.windowHandle()->winId(), shown(), RowBands::Whole(shown().height()));
        if (outputCurrent_) return reason;
        // This window's pixels are laid out otherwise (a deeper display, say):
        // Qt paints the kept frame from now on.
        directOutput_.reset();
        window_.setAttribute(Qt::WA_PaintOnScreen, false);
        nextPaint_ = PaintReason::KeptFrameAgain;
        window_.update();
        return reason;
    }
    QPainter painter(&window_);
    painter.drawImage(0, 0, InTargetFormat(shown(), painter));
    return reason;
}

void FramePresenter::setZoom(int zoom) {
    zoom_ = zoom;
    outputCurrent_ = false;
    if (zoom_ != 1)
        Enlarge(kept_.image(), zoom_, enlarged_, RowBands::Whole(kept_.image().height()));
    else
        enlarged_ = QImage();
}

}  // namespace brontal
