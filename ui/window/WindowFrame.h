#pragma once
// The clock window as the target of the frame's presenting copy: it keeps the
// last presented frame, which the window paints on every paint event, and
// asks the window to show it at once after each change. Only the copy is used
// by the frame composition; the other operations act on the kept frame alike.
#include <functional>

#include "ui/ports/QImageSurface.h"

namespace brontal {

class WindowFrame final : public Surface {
public:
    // present is called after each change of the kept frame.
    WindowFrame(const QImage& first, std::function<void()> present)
        : frame_(first), present_(std::move(present)) {}

    const QImage& image() const { return frame_.image(); }

    void copyFrom(const Surface& source, Rect from, Point to) override;
    void andFrom(const Surface& source, Rect from, Point to) override;
    void orFrom(const Surface& source, Rect from, Point to) override;
    void setPen(Colour colour, int width) override { frame_.setPen(colour, width); }
    void moveTo(Point point) override { frame_.moveTo(point); }
    void lineTo(Point point) override;
    void setTextColour(Colour colour) override { frame_.setTextColour(colour); }
    void setTextBackgroundTransparent() override { frame_.setTextBackgroundTransparent(); }
    void setFontBold() override { frame_.setFontBold(); }
    int textWidth(const std::string& text) override { return frame_.textWidth(text); }
    void drawText(Point point, const std::string& text) override;

private:
    static const Surface& Source(const Surface& source);

    QImageSurface frame_;
    std::function<void()> present_;
};

}  // namespace brontal
