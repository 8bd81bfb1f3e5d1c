#pragma once
// The drawing surface of the Qt program: an opaque 32-bit RGB QImage. Copy,
// AND and OR work on its pixels directly, so they are exact bitwise operations
// on full 8-bit red, green and blue; lines are aliased; text is Qt's, drawn
// from the glyph cache where the text allows it and through QPainter
// otherwise, in the surface's font.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QTextLayout>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "GlyphCache.h"
#include "clock/EnginePorts.h"

namespace brontal {

class QImageSurface final : public Surface {
public:
    // A surface of the given size, filled white.
    QImageSurface(int width, int height);
    // A surface holding a copy of the picture, converted to opaque RGB32.
    explicit QImageSurface(const QImage& picture);

    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    // The face and size of the text; the surface adds the weight.
    void setFont(const QFont& font);

    void copyFrom(const Surface& source, Rect from, Point to) override;
    void andFrom(const Surface& source, Rect from, Point to) override;
    void orFrom(const Surface& source, Rect from, Point to) override;

    void setPen(Colour colour, int width) override;
    void moveTo(Point point) override;
    void lineTo(Point point, RowBand rows) override;
    RowBand lineRows(Point from, Point to, int width) override;

    void setTextColour(Colour colour) override;
    void setTextBackgroundTransparent() override;
    void setFontBold() override;
    int textWidth(const std::string& text) override;
    RowBand textRows(Point point, const std::string& text) override;
    void drawText(Point point, const std::string& text, RowBand rows) override;

    // Whether the text is measured and drawn from the glyph cache, without
    // Qt's text engine.
    bool drawsFromGlyphCache(const std::string& text) { return shaped(text).fromCache; }

    // Whether the glyph cache's texts are blended by the cache itself, as
    // the program draws them, or drawn with QPainter::drawGlyphRun from the
    // cache's glyphs, which the benchmarks measure beside it.
    void blendGlyphs(bool own) {
        blendGlyphs_ = own;
        forgetShapes();
    }
    // Where not told: true, false in a build with BRONTAL_GLYPH_RUN defined
    // (the whole program drawing its texts the second way, for measuring).
    static const bool kBlendGlyphs;

private:
    enum class Combine { Copy, And, Or };
    void combine(const Surface& source, Rect from, Point to, Combine how);
    struct LineMetrics {
        int ascent = 0;
        int height = 0;
    };
    const LineMetrics& lineMetrics();

    // A text laid out once in the surface's font, for its width, its rows and
    // its drawing: the time text changes each second and the date seldom, so
    // each is laid out once rather than three times a frame. The glyph cache
    // lays out most texts; the others Qt shapes.
    struct Shaped {
        std::string text;
        bool fromCache = false;
        GlyphCache::Text glyphs;
        std::unique_ptr<QTextLayout> layout;
        QList<QGlyphRun> runs;
        double ascent = 0;  // of the laid-out line
        int width = 0;
        int inkTop = 0;  // rows of its ink from the baseline, the last one excluded
        int inkBottom = 0;
    };
    const Shaped& shaped(const std::string& text);
    void forgetShapes();

    QImage image_;
    QFont font_;
    std::optional<LineMetrics> lineMetrics_;
    std::optional<GlyphCache> glyphCache_;  // of the font as it is now
    Colour pen_{};
    int penWidth_ = 1;
    Point position_{};
    Colour textColour_{};
    bool transparentText_ = false;
    bool blendGlyphs_ = kBlendGlyphs;
    std::array<Shaped, 3> shapes_;  // the texts used last, the latest first
};

// The last frame presented, kept as an image, for where no window shows it:
// the frame tool, the benchmarks and the tests. Each frame copies only the
// rows that can have changed.
class KeptFrame final : public FrameWindow {
public:
    KeptFrame(int width, int height) : frame_(width, height) {}
    explicit KeptFrame(const QImage& first) : frame_(first) {}

    void present(const Surface& frame, const RowBands& rows) override;
    const QImage& image() const { return frame_.image(); }

private:
    QImageSurface frame_;
};

// The frame font: the proportional Gothic face where it is installed, else a
// CJK sans face, with a character height of 9 points at the given dots per inch.
QFont FrameFont(double dotsPerInchY);

}  // namespace brontal
