#pragma once
// Puts the clock's frames on its window. It keeps the last frame presented,
// shows the pixels of each new one that changed at once, and paints the whole
// kept one again whenever the window system asks, by whichever output fits:
// straight onto the X window with PutImage where the window's pixels are laid
// out as the frame's, else through Qt's paint of the widget. A zoomed window
// shows the frame enlarged, each pixel of it a square of zoom x zoom screen
// pixels. For a while a look may stand in the frame's place: a picture drawn
// from each frame (the ringing clock's, say), after which the frame itself
// is shown again, pixel for pixel.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ui/ports/QImageSurface.h"
#include "ui/window/FrameChanges.h"
#include "ui/xcb/XcbFrameOutput.h"

class QPaintEngine;
class QWidget;

namespace brontal {

// The rows of the frame (Format_RGB32), or its rectangles, enlarged `zoom`
// times by whole pixels into `into`, which keeps its buffer from one frame to
// the next; a buffer of another size is made anew with every row.
void Enlarge(const QImage& frame, int zoom, QImage& into, const RowBands& rows);
void Enlarge(const QImage& frame, int zoom, QImage& into, std::span<const QRect> rects);

// Why the window paints: the window system asked (an exposure, a repaint
// from outside), or the presenter itself shows a new frame, or the kept frame
// again once Qt paints in place of the direct output.
enum class PaintReason : std::uint8_t { System, NewFrame, KeptFrameAgain };

// A picture that the window shows in place of the frame, drawn from it.
class FrameLook {
public:
    virtual ~FrameLook() = default;
    // A new frame came: the look may start its motion over.
    virtual void frameArrived() = 0;
    // Draws the look of `frame` (Format_RGB32, unzoomed) into `into`, of the
    // same size and format.
    virtual void draw(const QImage& frame, QImage& into) = 0;
};

class FramePresenter final : public FrameWindow {
public:
    // The window shows the first frame until the first one is presented.
    FramePresenter(QWidget& window, const QImage& first);

    // The frame composition's one copy: the pixels that changed in the rows
    // given are kept and shown now.
    void present(const Surface& frame, const RowBands& rows) override;

    // The window's paint event: shows the kept frame, and tells why.
    PaintReason paint();
    // Whether the window paints itself, without Qt's paint engine.
    bool paintsOnScreen() const { return directOutput_ != nullptr; }

    // From now on the window shows the look of each frame, drawn at once;
    // nullptr shows the kept frame itself again. The look must outlive its use.
    void setLook(FrameLook* look);
    // The look has moved on: it is drawn again and what changed is shown.
    void lookChanged();

    // How many times the frame is enlarged on the window: 1 shows it as it is.
    void setZoom(int zoom);
    int zoom() const { return zoom_; }

    // The frame as composed, and as the window shows it: enlarged under a
    // zoom, and the look in its place while there is one. The X output
    // enlarges the frame on its way and keeps no enlarged copy until one is
    // asked for here.
    const QImage& frame() const { return kept_; }
    const QImage& shown() const;

private:
    // Shows the rectangles (in frame pixels) of what the window shows now.
    void showChanged(std::span<const QRect> changed);
    void showLook();
    bool putDirect(std::span<const QRect> changed);

    QWidget& window_;
    QImage kept_;  // the last frame presented, Format_RGB32
    // On X, the frame goes onto the window directly; null where Qt paints it.
    std::unique_ptr<XcbFrameOutput> directOutput_;
    int zoom_ = 1;
    // The kept frame enlarged, under a zoom, once Qt paints it or someone
    // asks for it; kept up to date from then on.
    mutable QImage enlarged_;
    FrameChanges changes_;                         // what each new frame changes
    std::vector<QRect> shownChanged_;              // the same on the window, enlarged
    PaintReason nextPaint_ = PaintReason::System;  // what the next paint is for
    bool outputCurrent_ = false;                   // the X window shows the kept frame but for what changes next
    // While a look stands in the frame's place: the look drawn, and what the
    // window shows of it, unzoomed and enlarged. Empty while there is none.
    FrameLook* look_ = nullptr;
    QImage lookDrawn_;
    QImage looked_;
    QImage lookedEnlarged_;
    FrameChanges lookChanges_;
};

}  // namespace brontal
