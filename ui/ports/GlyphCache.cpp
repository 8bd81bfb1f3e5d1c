#include "GlyphCache.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "clock/ProgramLine.h"
#include "clock/Utf8.h"

namespace brontal {
namespace {

// Characters that a shaper may map to a glyph of their own with no regard
// to their neighbours: left-to-right letters, digits and punctuation of the
// simple scripts. Marks, controls, joiners, right-to-left and complex
// scripts, conjoining jamo and everything past the basic plane are not;
// the characters let through are still checked beside each other.
bool MayStandAlone(char32_t code) {
    if (code < 0x20 || code > 0xFFFF) return false;
    const QChar c(static_cast<char16_t>(code));
    if (c.isMark() || c.isSurrogate() || c.isNonCharacter()) return false;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return false;
    default: break;
    }
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON: break;
    default: return false;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo: return true;
    case QChar::Script_Hangul: return code >= 0xAC00 && code <= 0xD7A3;  // whole syllables
    default: return false;
    }
}

// A value of Qt's text layout in 64ths of a pixel, where it is a whole
// number of them, as Qt's fixed-point values are.
bool To64ths(qreal value, int& out) {
    const qreal scaled = value * 64;
    if (std::abs(scaled) > 1 << 24 || scaled != std::trunc(scaled)) return false;
    out = static_cast<int>(scaled);
    return true;
}

// Each 8-bit channel of the pixel times the coverage over 255, rounded as
// Qt's raster engine rounds it, two channels in each multiplication: no
// channel's product reaches into the next one's bits.
inline std::uint32_t ByteMul(std::uint32_t pixel, std::uint32_t a) {
    std::uint32_t redBlue = (pixel & 0xFF00FFu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    std::uint32_t alphaGreen = ((pixel >> 8) & 0xFF00FFu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return alphaGreen | redBlue;
}

// The pen's colour over each pixel by the coverage, as Qt's raster engine
// blends a grey coverage map on a 32-bit image without gamma correction:
// the colour times the coverage, plus the pixel times what the coverage
// leaves (an opaque pixel stays opaque: a + (255 - a) in its alpha byte).
void BlendCoverage(QImage& image, int penX, int baseline, const GlyphCache::Coverage& c, QRgb colour, RowBand rows) {
    const int left = penX + c.left;
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + c.width, image.width());
    const int y0 = std::max({baseline + c.top, rows.top, 0});
    const int y1 = std::min({baseline + c.top + c.height, rows.bottom, image.height()});
    if (x0 >= x1 || y0 >= y1) return;
    if (c.tinted.size() != c.alpha.size() || c.tint != colour) {
        c.tinted.resize(c.alpha.size());
        for (std::size_t i = 0; i < c.alpha.size(); ++i) c.tinted[i] = ByteMul(colour, c.alpha[i]);
        c.tint = colour;
    }
    const qsizetype stride = image.bytesPerLine();
    uchar* line = image.bits() + y0 * stride;
    for (int y = y0; y < y1; ++y, line += stride) {
        const int row = y - baseline - c.top;
        const int from = std::max(x0, left + c.spans[2 * static_cast<std::size_t>(row)]);
        const int to = std::min(x1, left + c.spans[2 * static_cast<std::size_t>(row) + 1]);
        auto* out = reinterpret_cast<std::uint32_t*>(line);
        const std::uint32_t* pen = c.tinted.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(c.width);
        // No coverage keeps the pixel as it is (times 255 over 255), so the
        // loop needs no branch.
        for (int x = from; x < to; ++x) {
            const std::uint32_t s = pen[x - left];
            out[x] = s + ByteMul(out[x], 255 - (s >> 24));
        }
    }
}

// A background of many colours, on which a glyph drawn by Qt shows whether
// Qt blends as BlendCoverage() does.
QImage ProbeBackground(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71 + 90) & 0xFF, (x * 113 + y * 3) & 0xFF);
    }
    return image;
}

// Draws one glyph with Qt, its pen the fraction of a pixel right of `pen`.
void DrawGlyph(QImage& image, const QRawFont& font, quint32 glyph, QPointF pen, QColor colour) {
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    QPainter painter(&image);
    painter.setPen(colour);
    painter.drawGlyphRun(pen, run);
}

// The image a glyph is drawn on to be taken: its box and a margin round it,
// whose ink must stay inside, and the pen in it.
struct Canvas {
    int left = 0;  // of the image, from the glyph's pen on the baseline
    int top = 0;
    int width = 0;
    int height = 0;
    QPointF pen;
};

Canvas CanvasFor(const QRectF& box, qreal pixelSize, int fraction) {
    const int margin = 4 + static_cast<int>(pixelSize / 4);
    Canvas canvas;
    canvas.left = static_cast<int>(std::floor(box.left())) - margin;
    canvas.top = static_cast<int>(std::floor(box.top())) - margin;
    canvas.width = static_cast<int>(std::ceil(box.right())) + margin - canvas.left;
    canvas.height = static_cast<int>(std::ceil(box.bottom())) + margin - canvas.top;
    canvas.pen = QPointF(-canvas.left + fraction / 64.0, -canvas.top);
    return canvas;
}

// The glyph in white on black: each pixel's red is its coverage.
QImage DrawnInWhite(const QRawFont& font, quint32 glyph, const Canvas& canvas) {
    QImage drawn(canvas.width, canvas.height, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    DrawGlyph(drawn, font, glyph, canvas.pen, Qt::white);
    return drawn;
}

// The pixels with ink in a glyph drawn in white, and whether all of them
// are grey, as a glyph without colours of its own is.
struct Ink {
    bool grey = true;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // x1 and y1 excluded
    bool empty() const { return x0 >= x1; }
    // Ink on the image's edge may go on past it.
    bool onEdge(const QImage& image) const {
        return !empty() && (x0 == 0 || y0 == 0 || x1 == image.width() || y1 == image.height());
    }
};

Ink FindInk(const QImage& drawn) {
    Ink ink{true, drawn.width(), 0, drawn.height(), 0};
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = row[x];
            if (qGreen(p) != qRed(p) || qBlue(p) != qRed(p)) ink.grey = false;
            if (qRed(p) == 0) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x + 1);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y + 1);
        }
    }
    return ink;
}

// The coverage of the ink's box, with each row's span of ink; none for a
// glyph without ink (a blank).
GlyphCache::Coverage TakeCoverage(const QImage& drawn, const Ink& ink, const Canvas& canvas) {
    GlyphCache::Coverage glyph;
    if (ink.empty()) return glyph;
    glyph.left = ink.x0 + canvas.left;
    glyph.top = ink.y0 + canvas.top;
    glyph.width = ink.x1 - ink.x0;
    glyph.height = ink.y1 - ink.y0;
    glyph.alpha.reserve(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    for (int y = ink.y0; y < ink.y1; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        int first = glyph.width, last = 0;
        for (int x = ink.x0; x < ink.x1; ++x) {
            glyph.alpha.push_back(static_cast<std::uint8_t>(qRed(row[x])));
            if (qRed(row[x]) == 0) continue;
            first = std::min(first, x - ink.x0);
            last = x - ink.x0 + 1;
        }
        glyph.spans.push_back(static_cast<std::uint16_t>(std::min(first, last)));
        glyph.spans.push_back(static_cast<std::uint16_t>(last));
    }
    return glyph;
}

}  // namespace

GlyphCache::GlyphCache(const QFont& font, bool blend, std::FILE* log) : font_(font), blend_(blend), log_(log) {}

bool GlyphCache::layOut(const std::string& text, Text& out) {
    if (!blendsAsQt_ || text.empty()) return false;
    out.glyphs.clear();
    int pen = 0;  // 64ths of a pixel from the left edge
    int font = -1;
    char32_t before = 0;
    QRectF ink;
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        if (!NextCodePoint(text, at, code)) return false;
        Char& c = find(code);
        // Qt draws a text of several fonts font by font, not in order.
        if (!c.alone || (font >= 0 && c.font != font)) return false;
        if (font >= 0 && std::find(kerned_.begin(), kerned_.end(), std::make_pair(before, code)) != kerned_.end())
            return false;
        font = c.font;
        before = code;
        if (blend_) {
            const Coverage* glyph = coverage(c, pen & 63);
            if (glyph == nullptr) return false;
            out.glyphs.push_back({glyph, pen >> 6});
        } else {
            indexes.push_back(c.glyph);
            positions.push_back(QPointF(pen / 64.0, 0));
        }
        // As Qt's own layout unites the glyphs' boxes, so that the rows are
        // the same whichever way the text goes.
        ink |= c.box.translated(pen / 64.0, 0);
        pen += c.advance;
    }
    // Nothing but blanks: Qt's layout gives the rows of such a text.
    if (ink.isNull()) return false;
    out.width = qRound(pen / 64.0);
    out.inkTop = static_cast<int>(std::floor(ink.top()));
    out.inkBottom = static_cast<int>(std::ceil(ink.bottom()));
    if (!blend_) {
        out.run = QGlyphRun();
        out.run.setRawFont(fonts_[static_cast<std::size_t>(font)]);
        out.run.setGlyphIndexes(indexes);
        out.run.setPositions(positions);
    }
    return true;
}

GlyphCache::Char& GlyphCache::find(char32_t code) {
    for (Char& c : chars_)
        if (c.code == code) return c;
    chars_.push_back(learn(code));
    return chars_.back();
}

QTextLine LayOutOneLine(QTextLayout& layout) {
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

// Qt's layout of the character alone: one glyph on the baseline of its line,
// whose advance is the line's; then the same glyph and advance beside each
// character known before it.
GlyphCache::Char GlyphCache::learn(char32_t code) {
    Char c;
    c.code = code;
    if (!MayStandAlone(code)) return c;
    QTextLayout layout(QString(QChar(static_cast<char16_t>(code))), font_);
    const QTextLine line = LayOutOneLine(layout);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1 || runs[0].positions().size() != 1) return c;
    const QPointF at = runs[0].positions()[0];
    if (at != QPointF(0, line.ascent()) || !To64ths(line.horizontalAdvance(), c.advance) || c.advance <= 0) return c;
    const QRawFont font = runs[0].rawFont();
    const auto known = std::find(fonts_.begin(), fonts_.end(), font);
    c.font = static_cast<int>(known - fonts_.begin());
    if (known == fonts_.end()) fonts_.push_back(font);
    c.glyph = runs[0].glyphIndexes()[0];
    c.box = font.boundingRect(c.glyph);
    c.alone = shapedAlongside(c);
    return c;
}

// Lays out the new character between each known one and itself ("n a n b
// ... n n"): every glyph must be the one it is alone, for the new character
// to join the others, and each glyph not at the sum of the advances before
// it shows a pair that the font kerns.
bool GlyphCache::shapedAlongside(const Char& next) {
    std::vector<const Char*> order{&next};
    for (const Char& c : chars_) {
        if (!c.alone) continue;
        order.push_back(&c);
        order.push_back(&next);
    }
    order.push_back(&next);
    QString text;
    for (const Char* c : order) text += QChar(static_cast<char16_t>(c->code));
    QTextLayout layout(text, font_);
    const QTextLine line = LayOutOneLine(layout);
    // The glyphs come grouped by font, so they are put back in their order
    // along the line.
    std::vector<std::tuple<int, int, quint32>> found;  // x, font, glyph
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const auto font = std::find(fonts_.begin(), fonts_.end(), run.rawFont());
        if (font == fonts_.end()) return false;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.size() != positions.size()) return false;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            int x = 0;
            if (positions[i].y() != line.ascent() || !To64ths(positions[i].x(), x)) return false;
            found.emplace_back(x, static_cast<int>(font - fonts_.begin()), glyphs[i]);
        }
    }
    std::sort(found.begin(), found.end());
    if (found.size() != order.size()) return false;
    std::vector<std::pair<char32_t, char32_t>> kerned;
    int pen = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto [x, font, glyph] = found[i];
        if (font != order[i]->font || glyph != order[i]->glyph) return false;
        if (i == 0 ? x != 0 : x != pen) {
            if (i == 0) return false;
            kerned.emplace_back(order[i - 1]->code, order[i]->code);
        }
        pen = x + order[i]->advance;
    }
    int advance = 0;
    if (!To64ths(line.horizontalAdvance(), advance) || advance != pen) return false;
    for (const auto& pair : kerned)
        if (std::find(kerned_.begin(), kerned_.end(), pair) == kerned_.end()) kerned_.push_back(pair);
    return true;
}

// The glyph's coverage at the fraction of a pixel, drawn by Qt in white on
// black the first time. A glyph that Qt does not draw in grey (a colour
// glyph) leaves its character to Qt. The first time each glyph is also
// compared with Qt's own blending of it, and a difference leaves every text
// to Qt.
const GlyphCache::Coverage* GlyphCache::coverage(Char& c, int fraction) {
    const Coverage*& known = c.drawn[static_cast<std::size_t>(fraction)];
    if (known != nullptr) return known;
    const auto key = std::make_tuple(c.font, c.glyph, fraction);
    if (const auto kept = coverage_.find(key); kept != coverage_.end()) return known = &kept->second;

    const QRawFont& font = fonts_[static_cast<std::size_t>(c.font)];
    const Canvas canvas = CanvasFor(c.box, font.pixelSize(), fraction);
    const QImage drawn = DrawnInWhite(font, c.glyph, canvas);
    const Ink ink = FindInk(drawn);
    if (!ink.grey || ink.onEdge(drawn)) {
        c.alone = false;
        return nullptr;
    }
    Coverage glyph = TakeCoverage(drawn, ink, canvas);
    const auto glyphOfFont = std::make_pair(c.font, c.glyph);
    if (std::find(probed_.begin(), probed_.end(), glyphOfFont) == probed_.end()) {
        if (!blendsAsQt(font, c.glyph, canvas.pen, glyph, QSize(canvas.width, canvas.height))) {
            leaveEveryTextToQt(font);
            return nullptr;
        }
        probed_.push_back(glyphOfFont);
    }
    return known = &coverage_.emplace(key, std::move(glyph)).first->second;
}

// The glyph in colour on a background of many colours, by Qt and from its
// coverage, must be the same image.
bool GlyphCache::blendsAsQt(const QRawFont& font, quint32 glyph, QPointF pen, const Coverage& coverage,
                            QSize size) const {
    const QRgb colour = qRgb(128, 128, 0);
    QImage byQt = ProbeBackground(size.width(), size.height());
    QImage byCache = byQt;
    DrawGlyph(byQt, font, glyph, pen, QColor::fromRgb(colour));
    // The pen's whole pixel, as Draw() places a glyph at it.
    const int x = static_cast<int>(std::floor(pen.x())), baseline = static_cast<int>(std::floor(pen.y()));
    BlendCoverage(byCache, x, baseline, coverage, colour, {0, size.height()});
    return byQt == byCache;
}

// A font that Qt blends otherwise (gamma, sub-pixel colour) costs each
// second Qt's layout and drawing of the texts: said once, so that the
// slower way is no silent one.
void GlyphCache::leaveEveryTextToQt(const QRawFont& font) {
    blendsAsQt_ = false;
    WriteProgramLine("字型「" + font.familyName().toStdString() +
                         "」在這部電腦上的混色與字形快取不同，時間與日期的文字改由 Qt 排版繪製，每秒多用一些 CPU",
                     log_);
}

void GlyphCache::Draw(QImage& image, int x, int baseline, const Text& text, QRgb colour, RowBand rows) {
    for (const Text::Glyph& glyph : text.glyphs)
        BlendCoverage(image, x + glyph.x, baseline, *glyph.coverage, colour, rows);
}

}  // namespace brontal
