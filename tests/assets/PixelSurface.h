#pragma once
// A plain pixel surface for the tests: exact copy, AND and OR on the red,
// green and blue bits; lines and texts are only recorded, so a composed frame
// shows exactly what the pictures put into it.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Pictures.h"
#include "clock/EnginePorts.h"

namespace brontal::test {

class PixelSurface : public Surface, public FrameWindow {
public:
    PixelSurface(int width, int height, std::uint32_t fill);
    explicit PixelSurface(const assets::Picture& picture);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t at(int x, int y) const;  // 0x00RRGGBB

    void copyFrom(const Surface& source, Rect from, Point to) override;
    void present(const Surface& frame, const RowBands& rows) override {
        for (const RowBand band : rows) copyFrom(frame, {0, band.top, width_, band.height()}, {0, band.top});
    }
    void andFrom(const Surface& source, Rect from, Point to) override;
    void orFrom(const Surface& source, Rect from, Point to) override;
    void setPen(Colour, int) override {}
    void moveTo(Point) override {}
    void lineTo(Point, RowBand) override { ++lines; }
    RowBand lineRows(Point, Point, int) override { return {0, height_}; }
    void setTextColour(Colour) override {}
    void setTextBackgroundTransparent() override {}
    void setFontBold() override {}
    int textWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    RowBand textRows(Point, const std::string&) override { return {0, height_}; }
    void drawText(Point, const std::string&, RowBand) override { ++texts; }

    int lines = 0;
    int texts = 0;
    // Source pixels read from outside the source surface by a combination.
    int readsOutside = 0;

private:
    template <typename Op>
    void combine(const Surface& source, Rect from, Point to, Op op);

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace brontal::test
