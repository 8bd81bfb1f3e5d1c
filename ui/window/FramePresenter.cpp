#include "FramePresenter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>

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

FramePresenter::FramePresenter(QWidget& window, const QImage& first)
    : window_(window), kept_(first), directOutput_(XcbFrameOutput::ForThisDisplay()) {
    if (directOutput_) window_.setAttribute(Qt::WA_PaintOnScreen);
}

// The frame composition has changed the kept frame: show it now. This paint
// is the program's own and no repaint request of the window system.
void FramePresenter::present(const Surface& frame) {
    kept_.present(frame);
    // On X the new frame goes straight onto the window, without a paint.
    if (directOutput_ && window_.isVisible() &&
        directOutput_->put(window_.windowHandle()->winId(), kept_.image(), true))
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
        if (directOutput_->put(window_.windowHandle()->winId(), kept_.image(), false)) return asked;
        // This window's pixels are laid out otherwise (a deeper display, say):
        // Qt paints the kept frame from now on.
        directOutput_.reset();
        window_.setAttribute(Qt::WA_PaintOnScreen, false);
        repaintKeptFrame_ = true;
        window_.update();
        return asked;
    }
    QPainter painter(&window_);
    painter.drawImage(0, 0, InTargetFormat(kept_.image(), painter));
    return asked;
}

}  // namespace brontal
