#include "QImageSurface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clock/LineRaster.h"

namespace brontal {
namespace {

std::uint32_t Pixel(Colour c) { return qRgb(c.red, c.green, c.blue); }

}  // namespace

QImageSurface::QImageSurface(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

QImageSurface::QImageSurface(const QImage& picture) : image_(picture.convertToFormat(QImage::Format_RGB32)) {}

void QImageSurface::setFont(const QFont& font) {
    const bool bold = font_.bold();
    font_ = font;
    font_.setBold(bold);
    metrics_.reset();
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
    for (int row = 0; row < h; ++row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(inBits + (sy + row) * src.bytesPerLine()) + sx;
        auto* out = reinterpret_cast<std::uint32_t*>(outBits + (dy + row) * image_.bytesPerLine()) + dx;
        switch (how) {
        case Combine::Copy: std::memcpy(out, in, static_cast<std::size_t>(w) * sizeof(std::uint32_t)); break;
        case Combine::And:
            for (int i = 0; i < w; ++i) out[i] &= in[i];
            break;
        case Combine::Or:
            for (int i = 0; i < w; ++i) out[i] |= in[i];
            break;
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
    metrics_.reset();
}

const QFontMetrics& QImageSurface::metrics() {
    if (!metrics_) metrics_.emplace(font_);
    return *metrics_;
}

int QImageSurface::textWidth(const std::string& text) {
    return metrics().horizontalAdvance(QString::fromStdString(text));
}

// The line box, which an opaque background fills, and the ink, which Qt
// bounds for the text drawn at the origin; one row more either way for the
// smoothing of the glyphs' edges.
RowBand QImageSurface::textRows(Point point, const std::string& text) {
    const QFontMetrics& m = metrics();
    const QRect ink = m.boundingRect(QString::fromStdString(text));
    const int baseline = point.y + m.ascent();
    return {std::min(point.y, baseline + ink.top()) - 1,
            std::max(point.y + m.height(), baseline + ink.bottom() + 1) + 1};
}

// A clip to whole pixel rows leaves each pixel inside it as the unclipped
// text paints it.
void QImageSurface::drawText(Point point, const std::string& text, RowBand rows) {
    const QString line = QString::fromStdString(text);
    QPainter painter(&image_);
    painter.setClipRect(QRect(0, rows.top, image_.width(), rows.height()));
    painter.setFont(font_);
    if (!transparentText_) {
        const QRect box(point.x, point.y, metrics().horizontalAdvance(line), metrics().height());
        painter.fillRect(box, Qt::white);
    }
    painter.setPen(QColor(textColour_.red, textColour_.green, textColour_.blue));
    painter.drawText(QPoint(point.x, point.y + metrics().ascent()), line);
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
