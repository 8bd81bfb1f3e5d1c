#include "FramePresenter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cstring>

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

}  // namespace

// Nearest neighbour by hand: each row of the frame is widened once and copied
// to the rows below it, with no filtering and no thread pool.
void Enlarge(const QImage& frame, int zoom, QImage& into) {
    const QSize size = frame.size() * zoom;
    if (into.size() != size || into.format() != QImage::Format_RGB32) into = QImage(size, QImage::Format_RGB32);
    const auto rowBytes = static_cast<std::size_t>(size.width()) * 4;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        auto* target = reinterpret_cast<QRgb*>(into.scanLine(y * zoom));
        for (int x = 0; x < frame.width(); ++x)
            for (int i = 0; i < zoom; ++i) *target++ = source[x];
        for (int i = 1; i < zoom; ++i) std::memcpy(into.scanLine(y * zoom + i), into.constScanLine(y * zoom), rowBytes);
    }
}

FramePresenter::FramePresenter(QWidget& window, const QImage& first)
    : window_(window), kept_(first), directOutput_(XcbFrameOutput::ForThisDisplay()) {
    if (directOutput_) window_.setAttribute(Qt::WA_PaintOnScreen);
}

// The frame composition has changed the kept frame: show it now. This paint
// is the program's own and no repaint request of the window system.
void FramePresenter::present(const Surface& frame) {
    kept_.present(frame);
    if (zoom_ != 1) Enlarge(kept_.image(), zoom_, enlarged_);
    // On X the new frame goes straight onto the window, without a paint:
    // only the band of rows that changed, which holds whole enlarged rows.
    if (directOutput_ && window_.isVisible() && directOutput_->put(window_.windowHandle()->winId(), shown(), true))
        return;
    presenting_ = true;
    window_.repaint();
    presenting_ = false;
}

bool FramePresenter::paint() {
    const bool asked = !presenting_ && !repaintKeptFrame_;
    repaintKeptFrame_ = false;
    if (directOutput_) {
        // The window's own handle: a change of the flags gives it a new
        // native window, which QWidget::winId() does not follow.
        if (directOutput_->put(window_.windowHandle()->winId(), shown(), false)) return asked;
        // This window's pixels are laid out otherwise (a deeper display, say):
        // Qt paints the kept frame from now on.
        directOutput_.reset();
        window_.setAttribute(Qt::WA_PaintOnScreen, false);
        repaintKeptFrame_ = true;
        window_.update();
        return asked;
    }
    QPainter painter(&window_);
    painter.drawImage(0, 0, InTargetFormat(shown(), painter));
    return asked;
}

void FramePresenter::setZoom(int zoom) {
    zoom_ = zoom;
    if (zoom_ != 1)
        Enlarge(kept_.image(), zoom_, enlarged_);
    else
        enlarged_ = QImage();
}

}  // namespace brontal
