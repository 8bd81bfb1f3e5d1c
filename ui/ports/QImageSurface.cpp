#include "QImageSurface.h"

#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "clock/LineRaster.h"

namespace brontal {
namespace {

std::uint32_t Pixel(Colour c) { return qRgb(c.red, c.green, c.blue); }

// A bitwise operation over a row, four pixels a step where the processor has
// SSE2, else two: the figure's mask and sheet go over every band the figure
// meets, each second.
enum class Bitwise { And, Or };

template <Bitwise how>
void CombineRow(uchar* out, const uchar* in, std::size_t bytes) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= bytes; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         how == Bitwise::And ? _mm_and_si128(a, b) : _mm_or_si128(a, b));
    }
#endif
    const auto op = [](auto a, auto b) { return how == Bitwise::And ? a & b : a | b; };
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, out + i, 8);
        std::memcpy(&b, in + i, 8);
        a = op(a, b);
        std::memcpy(out + i, &a, 8);
    }
    if (i < bytes) {
        std::uint32_t a, b;
        std::memcpy(&a, out + i, 4);
        std::memcpy(&b, in + i, 4);
        a = static_cast<std::uint32_t>(op(a, b));
        std::memcpy(out + i, &a, 4);
    }
}

}  // namespace

#if defined(BRONTAL_GLYPH_RUN)
const bool QImageSurface::kBlendGlyphs = false;
#else
const bool QImageSurface::kBlendGlyphs = true;
#endif

QImageSurface::QImageSurface(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

QImageSurface::QImageSurface(const QImage& picture) : image_(picture.convertToFormat(QImage::Format_RGB32)) {}

void QImageSurface::setFont(const QFont& font) {
    const bool bold = font_.bold();
    font_ = font;
    font_.setBold(bold);
    forgetShapes();
}

void QImageSurface::copyFrom(const Surface& source, Rect from, Point to) { combine(source, from, to, Combine::Copy); }
void QImageSurface::andFrom(const Surface& source, Rect from, Point to) { combine(source, from, to, Combine::And); }
void QImageSurface::orFrom(const Surface& source, Rect from, Point to) { combine(source, from, to, Combine::Or); }

// Clips the rectangle to both images, then combines row by row. The alpha byte
// of RGB32 is always 0xFF on both sides, so AND and OR keep it.
void QImageSurface::combine(const Surface& source, Rect from, Point to, Combine how) {
    const QImage& src = static_cast<const QImageSurface&>(source).image_;
    int sx = from.x, sy = from.y, dx = to.x, dy = to.y, w = from.width, h = from.height;
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min({w, src.width() - sx, image_.width() - dx});
    h = std::min({h, src.height() - sy, image_.height() - dy});
    if (w <= 0 || h <= 0) return;
    // The rows are found from the first one: scanLine() would ask each time
    // whether the image is shared.
    const uchar* inBits = src.constBits();
    uchar* outBits = image_.bits();
    const qsizetype inStride = src.bytesPerLine(), outStride = image_.bytesPerLine();
    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
    for (int row = 0; row < h; ++row) {
        const uchar* in = inBits + (sy + row) * inStride + qsizetype{sx} * 4;
        uchar* out = outBits + (dy + row) * outStride + qsizetype{dx} * 4;
        switch (how) {
        case Combine::Copy: std::memcpy(out, in, rowBytes); break;
        case Combine::And: CombineRow<Bitwise::And>(out, in, rowBytes); break;
        case Combine::Or: CombineRow<Bitwise::Or>(out, in, rowBytes); break;
        }
    }
}

void QImageSurface::setPen(Colour colour, int width) {
    pen_ = colour;
    penWidth_ = width;
}

void QImageSurface::moveTo(Point point) { position_ = point; }

void QImageSurface::lineTo(Point point, RowBand rows) {
    PixelBuffer target{reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
                       static_cast<int>(image_.bytesPerLine() / 4)};
    DrawLine(target, position_.x, position_.y, point.x, point.y, penWidth_, Pixel(pen_), rows);
    position_ = point;
}

RowBand QImageSurface::lineRows(Point from, Point to, int width) { return LineRows(from.y, to.y, width); }

void QImageSurface::setTextColour(Colour colour) { textColour_ = colour; }

void QImageSurface::setTextBackgroundTransparent() { transparentText_ = true; }

void QImageSurface::setFontBold() {
    if (font_.bold()) return;
    font_.setBold(true);
    forgetShapes();
}

// Asked of the font engine each time, these would cost more than drawing
// the time text from the glyph cache.
const QImageSurface::LineMetrics& QImageSurface::lineMetrics() {
    if (!lineMetrics_) {
        const QFontMetrics metrics(font_);
        lineMetrics_ = LineMetrics{metrics.ascent(), metrics.height()};
    }
    return *lineMetrics_;
}

// On a change of the font.
void QImageSurface::forgetShapes() {
    for (Shaped& shape : shapes_) shape = Shaped{};
    lineMetrics_.reset();
    glyphCache_.reset();
}

// The width is QFontMetrics::horizontalAdvance's and the glyphs are the ones
// QPainter::drawText would lay out, left to right as the painter's default.
const QImageSurface::Shaped& QImageSurface::shaped(const std::string& text) {
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        if ((!shapes_[i].fromCache && !shapes_[i].layout) || shapes_[i].text != text) continue;
        std::rotate(shapes_.begin(), shapes_.begin() + static_cast<std::ptrdiff_t>(i),
                    shapes_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return shapes_[0];
    }
    std::rotate(shapes_.begin(), shapes_.end() - 1, shapes_.end());
    Shaped& shape = shapes_[0];
    shape.text = text;
    if (!glyphCache_) glyphCache_.emplace(font_, blendGlyphs_);
    shape.fromCache = glyphCache_->layOut(text, shape.glyphs);
    if (shape.fromCache) {
        shape.layout.reset();
        shape.runs.clear();
        shape.width = shape.glyphs.width;
        shape.inkTop = shape.glyphs.inkTop;
        shape.inkBottom = shape.glyphs.inkBottom;
        return shape;
    }
    shape.layout = std::make_unique<QTextLayout>(QString::fromStdString(text), font_);
    const QTextLine line = LayOutOneLine(*shape.layout);
    shape.width = qRound(line.horizontalAdvance());
    shape.ascent = line.ascent();
    shape.runs = shape.layout->glyphRuns();
    // Each glyph's own box: the run's box reaches the font's full ascent and
    // descent, which digits never do.
    QRectF ink;
    for (const QGlyphRun& run : shape.runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
    }
    shape.inkTop = static_cast<int>(std::floor(ink.top() - shape.ascent));
    shape.inkBottom = static_cast<int>(std::ceil(ink.bottom() - shape.ascent));
    return shape;
}

int QImageSurface::textWidth(const std::string& text) { return shaped(text).width; }

// The ink of the glyphs, one row more either way for the smoothing of their
// edges, and the line box where an opaque background fills it. A transparent
// text leaves the rest of its line box alone: digits reach neither its top
// nor its bottom, so the time text's band is a few rows narrower each second.
RowBand QImageSurface::textRows(Point point, const std::string& text) {
    const Shaped& shape = shaped(text);
    const int baseline = point.y + lineMetrics().ascent;
    const RowBand ink{baseline + shape.inkTop - 1, baseline + shape.inkBottom + 1};
    if (transparentText_) return ink;
    return {std::min(point.y - 1, ink.top), std::max(point.y + lineMetrics().height + 1, ink.bottom)};
}

// A clip to whole pixel rows leaves each pixel inside it as the unclipped
// text paints it.
void QImageSurface::drawText(Point point, const std::string& text, RowBand rows) {
    const Shaped& shape = shaped(text);
    const LineMetrics& line = lineMetrics();
    if (shape.fromCache && !blendGlyphs_) {
        QPainter painter(&image_);
        painter.setClipRect(QRect(0, rows.top, image_.width(), rows.height()));
        if (!transparentText_) painter.fillRect(QRect(point.x, point.y, shape.width, line.height), Qt::white);
        painter.setPen(QColor(textColour_.red, textColour_.green, textColour_.blue));
        painter.drawGlyphRun(QPointF(point.x, point.y + line.ascent), shape.glyphs.run);
        return;
    }
    if (shape.fromCache) {
        if (!transparentText_) {
            const RowBand box = RowBand{point.y, point.y + line.height}.clippedTo(rows).clippedTo({0, image_.height()});
            const int left = std::max(point.x, 0), right = std::min(point.x + shape.width, image_.width());
            for (int y = box.top; y < box.bottom && left < right; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
                std::fill(row + left, row + right, 0xFFFFFFFFu);
            }
        }
        GlyphCache::Draw(image_, point.x, point.y + line.ascent, shape.glyphs, Pixel(textColour_), rows);
        return;
    }
    QPainter painter(&image_);
    painter.setClipRect(QRect(0, rows.top, image_.width(), rows.height()));
    if (!transparentText_) painter.fillRect(QRect(point.x, point.y, shape.width, line.height), Qt::white);
    painter.setPen(QColor(textColour_.red, textColour_.green, textColour_.blue));
    // The baseline where drawText(QPoint(x, y + ascent)) puts it.
    const QPointF origin(point.x, point.y + line.ascent - shape.ascent);
    for (const QGlyphRun& run : shape.runs) painter.drawGlyphRun(origin, run);
}

QFont FrameFont(double dotsPerInchY) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK TC"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Droid Sans Fallback")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(9.0 * dotsPerInchY / 72.0))));
    font.setWeight(QFont::Normal);
    return font;
}

void KeptFrame::present(const Surface& frame, const RowBands& rows) {
    const int width = frame_.image().width();
    for (const RowBand band : rows) frame_.copyFrom(frame, {0, band.top, width, band.height()}, {0, band.top});
}

}  // namespace brontal
