#include "FramePresenter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <span>
#include <utility>

#include "ui/xcb/RowWidening.h"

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

// Nearest neighbour by hand: each row of the rectangle is widened once and
// copied to the rows below it, with no filtering and no thread pool.
void EnlargeRect(const QImage& frame, int zoom, QImage& into, QRect rect) {
    rect &= frame.rect();
    if (rect.isEmpty()) return;
    const auto rowBytes = static_cast<std::size_t>(rect.width() * zoom) * 4;
    const uchar* from = frame.constBits();
    uchar* to = into.bits();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(from + y * frame.bytesPerLine()) + rect.left();
        uchar* first = to + qsizetype{y} * zoom * into.bytesPerLine() + qsizetype{rect.left()} * zoom * 4;
        WidenRow(source, rect.width(), zoom, reinterpret_cast<std::uint32_t*>(first));
        for (int i = 1; i < zoom; ++i) std::memcpy(first + i * into.bytesPerLine(), first, rowBytes);
    }
}

// Whether `into` is the enlarged frame's buffer; where it is not, it is made
// anew and given the whole frame.
bool EnlargedBufferKept(const QImage& frame, int zoom, QImage& into) {
    const QSize size = frame.size() * zoom;
    if (into.size() == size && into.format() == QImage::Format_RGB32) return true;
    into = QImage(size, QImage::Format_RGB32);
    EnlargeRect(frame, zoom, into, frame.rect());
    return false;
}

}  // namespace

void Enlarge(const QImage& frame, int zoom, QImage& into, const RowBands& rows) {
    if (!EnlargedBufferKept(frame, zoom, into)) return;
    for (const RowBand band : rows) EnlargeRect(frame, zoom, into, QRect(0, band.top, frame.width(), band.height()));
}

void Enlarge(const QImage& frame, int zoom, QImage& into, std::span<const QRect> rects) {
    if (!EnlargedBufferKept(frame, zoom, into)) return;
    for (const QRect& rect : rects) EnlargeRect(frame, zoom, into, rect);
}

FramePresenter::FramePresenter(QWidget& window, const QImage& first)
    : window_(window),
      kept_(first.convertToFormat(QImage::Format_RGB32)),
      directOutput_(XcbFrameOutput::ForThisDisplay()) {
    if (directOutput_) window_.setAttribute(Qt::WA_PaintOnScreen);
}

// The frame composition has changed rows of the kept frame: the pixels in
// them that differ are kept and shown now, in a few rectangles. This paint is
// the program's own and no repaint request of the window system.
void FramePresenter::present(const Surface& frame, const RowBands& rows) {
    // The frame is composed on a QImageSurface, as every surface of the window is.
    const std::span<const QRect> changed =
        changes_.take(static_cast<const QImageSurface&>(frame).image(), kept_, rows, zoom_);
    if (changed.empty()) return;
    // The direct output enlarges on the way; a buffer of the enlarged frame is
    // kept only once Qt paints from it.
    if (zoom_ != 1 && !enlarged_.isNull()) Enlarge(kept_, zoom_, enlarged_, changed);
    if (look_ != nullptr) {
        look_->frameArrived();
        showLook();
        return;
    }
    showChanged(changed);
}

void FramePresenter::showChanged(std::span<const QRect> changed) {
    if (changed.empty()) return;
    shownChanged_.clear();
    for (const QRect& rect : changed)
        shownChanged_.emplace_back(rect.x() * zoom_, rect.y() * zoom_, rect.width() * zoom_, rect.height() * zoom_);
    // On X the new pixels go straight onto the window, without a paint; a
    // window that missed a frame gets the whole one.
    if (directOutput_ && window_.isVisible()) {
        outputCurrent_ = putDirect(outputCurrent_ ? changed : std::span<const QRect>());
        if (outputCurrent_) return;
    }
    outputCurrent_ = false;
    QRegion region;
    for (const QRect& rect : shownChanged_) region += rect;
    const PaintReason waiting = std::exchange(nextPaint_, PaintReason::NewFrame);
    window_.repaint(region);
    // A window that painted nothing (a hidden one) keeps the reason that waited.
    if (nextPaint_ == PaintReason::NewFrame) nextPaint_ = waiting;
}

// The window shows the kept frame when a look comes, and the look's pixels
// that differ from it are sent; when the look goes, those that differ from
// the kept frame go back.
void FramePresenter::setLook(FrameLook* look) {
    if (look == look_) return;
    if (look == nullptr) {
        const std::span<const QRect> back = lookChanges_.take(kept_, looked_, RowBands::Whole(kept_.height()), zoom_);
        std::vector<QRect> changed(back.begin(), back.end());
        look_ = nullptr;
        lookDrawn_ = looked_ = lookedEnlarged_ = QImage();
        lookChanges_ = FrameChanges();
        showChanged(changed);
        return;
    }
    if (look_ == nullptr) {
        looked_ = kept_.copy();
        if (zoom_ != 1) Enlarge(looked_, zoom_, lookedEnlarged_, RowBands::Whole(looked_.height()));
        lookDrawn_ = QImage(kept_.size(), QImage::Format_RGB32);
    }
    look_ = look;
    showLook();
}

void FramePresenter::lookChanged() {
    if (look_ != nullptr) showLook();
}

void FramePresenter::showLook() {
    look_->draw(kept_, lookDrawn_);
    const std::span<const QRect> changed =
        lookChanges_.take(lookDrawn_, looked_, RowBands::Whole(kept_.height()), zoom_);
    if (zoom_ != 1) Enlarge(looked_, zoom_, lookedEnlarged_, changed);
    showChanged(changed);
}

// What the window shows, straight onto the X window: the kept frame enlarged
// on the way, or the look as drawn; empty `changed` (in frame pixels) sends
// all of it.
bool FramePresenter::putDirect(std::span<const QRect> changed) {
    const bool looked = look_ != nullptr;
    const QImage& image = looked ? shown() : kept_;
    const int zoom = looked ? 1 : zoom_;
    const QRect whole = image.rect();
    std::span<const QRect> send = changed.empty() ? std::span(&whole, 1) : changed;
    if (looked && !changed.empty()) send = shownChanged_;
    // The window's own handle: a change of the flags gives it a new native
    // window, which QWidget::winId() does not follow.
    return directOutput_->put(window_.windowHandle()->winId(), image, zoom, send);
}

PaintReason FramePresenter::paint() {
    const PaintReason reason = std::exchange(nextPaint_, PaintReason::System);
    if (directOutput_) {
        outputCurrent_ = putDirect({});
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
    enlarged_ = QImage();
    if (zoom_ != 1) {
        if (!directOutput_) Enlarge(kept_, zoom_, enlarged_, RowBands::Whole(kept_.height()));
        if (look_ != nullptr) Enlarge(looked_, zoom_, lookedEnlarged_, RowBands::Whole(looked_.height()));
    } else {
        lookedEnlarged_ = QImage();
    }
}

const QImage& FramePresenter::shown() const {
    if (look_ != nullptr) return zoom_ == 1 ? looked_ : lookedEnlarged_;
    if (zoom_ == 1) return kept_;
    if (enlarged_.isNull()) Enlarge(kept_, zoom_, enlarged_, RowBands::Whole(kept_.height()));
    return enlarged_;
}

}  // namespace brontal
