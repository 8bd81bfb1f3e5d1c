#pragma once
// The glyphs of one font, each taken from Qt once, so that the clock's texts
// are measured and drawn without Qt's text engine: no layout, no shaping, no
// rasterising and no painter. A text qualifies when each of its characters
// is one glyph that Qt shapes the same beside every other character the
// cache knows (digits, Latin and CJK letters, the punctuation of the time
// and date formats), and no two of them side by side are a pair that the
// font kerns: its width is the sum of their advances, and each glyph's
// coverage, kept for each sub-pixel offset the glyph was drawn at, is
// blended onto the image as Qt's raster engine blends it. Every other text
// (kerned pairs, ligatures, complex or right-to-left scripts, several fonts,
// a font that Qt blends otherwise) is Qt's to draw, and a font left to Qt
// for its blending is named in a line on the standard error output.
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QRectF>
#include <QTextLayout>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "clock/EnginePorts.h"

namespace brontal {

// Lays the layout's text out as one line, left to right as QPainter's
// drawText does, and keeps the shaped glyphs: without that cache endLayout()
// drops them and glyphRuns() shapes the text a second time.
QTextLine LayOutOneLine(QTextLayout& layout);

class GlyphCache {
public:
    // One glyph's coverage at one sub-pixel offset, placed from the whole
    // pixel of its pen and the baseline.
    struct Coverage {
        int left = 0;
        int top = 0;  // from the baseline, downward
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> alpha;  // width x height, row by row
        // Each row's first column with ink and the one after its last.
        std::vector<std::uint16_t> spans;
        // The pen's colour times each coverage, with the coverage in its
        // alpha byte, made at the first drawing in that colour.
        mutable std::vector<std::uint32_t> tinted;
        mutable QRgb tint = 0;
    };
    // A text laid out from the cache: its glyphs, in the order Qt draws them,
    // each at its whole pixel from the text's left edge.
    struct Text {
        struct Glyph {
            const Coverage* coverage = nullptr;
            int x = 0;
        };
        std::vector<Glyph> glyphs;
        int width = 0;  // QFontMetrics::horizontalAdvance of the text
        // The rows of the glyphs' boxes from the baseline, the last one
        // excluded: those of Qt's own layout of the text.
        int inkTop = 0;
        int inkBottom = 0;
        // Where the cache does not blend: the glyphs for
        // QPainter::drawGlyphRun, from the baseline.
        QGlyphRun run;
    };

    // The font with its weight, as the surface draws it; with blend false
    // the texts are only laid out, for QPainter::drawGlyphRun. The line
    // that the font is left to Qt goes to the log.
    explicit GlyphCache(const QFont& font, bool blend = true, std::FILE* log = stderr);
    virtual ~GlyphCache() = default;
    GlyphCache(const GlyphCache&) = default;
    GlyphCache& operator=(const GlyphCache&) = default;

    // Lays UTF-8 text out from the cache, learning what it has not seen yet
    // from Qt; false when the text is Qt's to lay out and draw.
    bool layOut(const std::string& text, Text& out);

    // Blends the laid-out text with its left edge at x and its baseline at
    // the row given, changing only the pixels in the rows and on the image.
    static void Draw(QImage& image, int x, int baseline, const Text& text, QRgb colour, RowBand rows);

protected:
    // Whether Qt draws the glyph with its pen at `pen` on an image of the
    // size given as Draw() blends its coverage there.
    virtual bool blendsAsQt(const QRawFont& font, quint32 glyph, QPointF pen, const Coverage& coverage,
                            QSize size) const;

private:
    struct Char {
        char32_t code = 0;
        bool alone = false;  // the same glyph beside every other such character
        int font = 0;        // in fonts_
        quint32 glyph = 0;
        int advance = 0;  // in 64ths of a pixel
        QRectF box;       // the glyph's box from its pen on the baseline
        // Its coverage at each 64th of a pixel once drawn, in coverage_: a
        // second's text finds each glyph's in one look, not down the tree.
        std::array<const Coverage*, 64> drawn{};
    };
    Char& find(char32_t code);
    Char learn(char32_t code);
    bool shapedAlongside(const Char& next);
    const Coverage* coverage(Char& c, int fraction);
    void leaveEveryTextToQt(const QRawFont& font);

    QFont font_;
    bool blend_ = true;
    std::FILE* log_ = stderr;
    bool blendsAsQt_ = true;                       // until a glyph drawn by Qt shows otherwise
    std::vector<std::pair<int, quint32>> probed_;  // glyphs whose blending was compared with Qt's
    std::vector<Char> chars_;
    std::vector<QRawFont> fonts_;
    std::vector<std::pair<char32_t, char32_t>> kerned_;           // pairs that Qt moves closer or apart
    std::map<std::tuple<int, quint32, int>, Coverage> coverage_;  // font, glyph, 64ths of a pixel
};

}  // namespace brontal
