#pragma once
// The drawing layer the frame is composed on. Every operation acts on full
// 8-bit red, green and blue values; the copy, AND and OR combinations are exact
// bitwise operations. Nothing here knows which toolkit draws.
#include <string>

#include "Geometry.h"

namespace brontal {

class Surface {
public:
    virtual ~Surface() = default;

    // Rectangle combinations with this surface as the target.
    virtual void copyFrom(const Surface& source, Rect from, Point to) = 0;
    virtual void andFrom(const Surface& source, Rect from, Point to) = 0;
    virtual void orFrom(const Surface& source, Rect from, Point to) = 0;

    // Lines: solid pen, plain copy of its colour.
    virtual void setPen(Colour colour, int width) = 0;
    virtual void moveTo(Point point) = 0;
    virtual void lineTo(Point point) = 0;

    // Text: UTF-8, top-left corner of the line box at the point.
    virtual void setTextColour(Colour colour) = 0;
    virtual void setTextBackgroundTransparent() = 0;
    virtual void setFontBold() = 0;
    virtual int textWidth(const std::string& text) = 0;
    virtual void drawText(Point point, const std::string& text) = 0;
};

}  // namespace brontal
