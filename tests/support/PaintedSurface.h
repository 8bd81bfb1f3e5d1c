#pragma once
// A plain pixel surface that paints all a frame holds, for tests that compare
// frames pixel for pixel: exact copy, AND and OR, lines through the engine's
// line raster, and texts as a block of ink for each character. The blocks
// differ in height from character to character and some reach above or below
// the line box, as glyphs do, so a text's rows depend on what it says; ink
// blends with what lies below it, so a text drawn twice over itself shows.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "clock/EnginePorts.h"
#include "clock/LineRaster.h"

namespace brontal::test {

class PaintedSurface final : public Surface, public FrameWindow {
public:
    static constexpr int kLineBox = 12;

    PaintedSurface(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width * height)) {}
    // A picture of pseudo-random pixels, different for each seed.
    static PaintedSurface Noise(int width, int height, std::uint32_t seed) {
        PaintedSurface s(width, height);
        for (auto& p : s.pixels_) {
            seed = seed * 1664525u + 1013904223u;
            p = seed >> 8;
        }
        return s;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    bool operator==(const PaintedSurface& other) const { return pixels_ == other.pixels_; }

    // The rows of the last frame presented on this surface as a window.
    RowBands presented;
    int presents = 0;

    void copyFrom(const Surface& s, Rect from, Point to) override { combine(s, from, to, Copy{}); }
    void andFrom(const Surface& s, Rect from, Point to) override {
        combine(s, from, to, [](std::uint32_t a, std::uint32_t b) { return a & b; });
    }
    void orFrom(const Surface& s, Rect from, Point to) override {
        combine(s, from, to, [](std::uint32_t a, std::uint32_t b) { return a | b; });
    }
    void present(const Surface& frame, const RowBands& rows) override {
        for (const RowBand band : rows) copyFrom(frame, {0, band.top, width_, band.height()}, {0, band.top});
        presented = rows;
        ++presents;
    }

    void setPen(Colour colour, int width) override {
        pen_ = Pixel(colour);
        penWidth_ = width;
    }
    void moveTo(Point point) override { position_ = point; }
    void lineTo(Point point, RowBand rows) override {
        DrawLine({pixels_.data(), width_, height_, width_}, position_.x, position_.y, point.x, point.y, penWidth_, pen_,
                 rows);
        position_ = point;
    }
    RowBand lineRows(Point from, Point to, int width) override { return LineRows(from.y, to.y, width); }

    void setTextColour(Colour colour) override { ink_ = Pixel(colour); }
    void setTextBackgroundTransparent() override {}
    void setFontBold() override { bold_ = true; }
    int textWidth(const std::string& text) override {
        int width = 0;
        for (const char c : text) width += Advance(c);
        return width;
    }
    RowBand textRows(Point point, const std::string& text) override {
        RowBand rows{point.y, point.y + kLineBox};
        for (const char c : text)
            rows = {std::min(rows.top, point.y + InkTop(c)), std::max(rows.bottom, point.y + InkBottom(c))};
        return rows;
    }
    void drawText(Point point, const std::string& text, RowBand rows) override {
        int x = point.x;
        for (const char c : text) {
            const RowBand ink =
                RowBand{point.y + InkTop(c), point.y + InkBottom(c)}.clippedTo(rows).clippedTo({0, height_});
            for (int y = ink.top; y < ink.bottom; ++y)
                for (int i = std::max(x, 0); i < std::min(x + Advance(c) - 1, width_); ++i) {
                    std::uint32_t& p = pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(i)];
                    p = ((p >> 1) & 0x7F7F7Fu) + ((ink_ >> 1) & 0x7F7F7Fu);
                }
            x += Advance(c);
        }
    }

private:
    static std::uint32_t Pixel(Colour c) { return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue; }
    int Advance(char c) const { return 4 + (static_cast<unsigned char>(c) % 4) + (bold_ ? 1 : 0); }
    // Ink from the top of the line box: some characters reach above it, some below.
    static int InkTop(char c) { return 3 - static_cast<unsigned char>(c) % 5; }
    static int InkBottom(char c) { return kLineBox - 2 + static_cast<unsigned char>(c) % 7; }

    struct Copy {};

    template <typename Op>
    void combine(const Surface& source, Rect from, Point to, Op op) {
        const auto& src = dynamic_cast<const PaintedSurface&>(source);
        // The columns and rows that lie in both pictures.
        const int x0 = std::max({0, -from.x, -to.x});
        const int x1 = std::min({from.width, src.width_ - from.x, width_ - to.x});
        const int y0 = std::max({0, -from.y, -to.y});
        const int y1 = std::min({from.height, src.height_ - from.y, height_ - to.y});
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* in = src.row(from.y + y) + from.x;
            std::uint32_t* out = pixels_.data() + std::size_t(to.y + y) * std::size_t(width_) + to.x;
            if constexpr (std::is_same_v<Op, Copy>) {
                if (x1 > x0) std::memmove(out + x0, in + x0, std::size_t(x1 - x0) * sizeof(std::uint32_t));
            } else {
                for (int x = x0; x < x1; ++x) out[x] = op(out[x], in[x]);
            }
        }
    }

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t pen_ = 0;
    int penWidth_ = 1;
    Point position_;
    std::uint32_t ink_ = 0;
    bool bold_ = false;
};

}  // namespace brontal::test
