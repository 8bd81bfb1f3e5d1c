/*
 * Each operation here changes the kept frame first and calls present_ after it, so the callback
 * finds the new pixels.
 */
#include "WindowFrame.h"

namespace brontal {

// The frame is copied from the back buffer, or from another window frame.
const Surface& WindowFrame::Source(const Surface& source) {
    // One level of unwrapping is enough: frame_ is a QImageSurface, never another WindowFrame.
    if (const auto* window = dynamic_cast<const WindowFrame*>(&source)) return window->frame_;
    return source;
}

void WindowFrame::copyFrom(const Surface& source, Rect from, Point to) {
    frame_.copyFrom(Source(source), from, to);
    present_();
}

void WindowFrame::andFrom(const Surface& source, Rect from, Point to) {
    frame_.andFrom(Source(source), from, to);
    present_();
}

void WindowFrame::orFrom(const Surface& source, Rect from, Point to) {
    frame_.orFrom(Source(source), from, to);
    present_();
}

// setPen and moveTo go to frame_ without presenting; the line itself brings the present.
void WindowFrame::lineTo(Point point) {
    frame_.lineTo(point);
    present_();
}

void WindowFrame::drawText(Point point, const std::string& text) {
    frame_.drawText(point, text);
    present_();
}

}  // namespace brontal
