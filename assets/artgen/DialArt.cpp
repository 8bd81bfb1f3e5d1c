#include "DialArt.h"
#include "RingGeometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "NumeralFont.h"

namespace artgen {
namespace {

constexpr int kSize = 140;
constexpr double kCentre = 70.0;
constexpr double kOuterRadius = 70.0;
constexpr double kInnerRadius = 59.0;
// The ring stands above the face, lit from the upper left: its shadow is the
// inner disc minus the same disc moved right and down. The light comes a
// little from the left of the diagonal, so the shadow is widest at about ten
// o'clock and stays clear of the 12.
constexpr double kShadowShiftX = 5.5;
constexpr double kShadowShiftY = 3.5;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kViolet = qRgb(184, 168, 255);
const QRgb kPaleViolet = qRgb(224, 216, 255);
const QRgb kBlack = qRgb(0, 0, 0);

QRgb Shift(QRgb c, int dr, int dg, int db) {
    return qRgb(std::clamp(qRed(c) + dr, 0, 255), std::clamp(qGreen(c) + dg, 0, 255),
                std::clamp(qBlue(c) + db, 0, 255));
}

// Paper: the base colour and two pairs of colours set evenly about it, one
// pair warmer and cooler, one lighter and darker, so any even mix of a pair
// averages to the base. Each pixel's choice comes from a hash of its position,
// so the texture has no rows, columns or tiles.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

QRgb Paper(int x, int y) {
    const QRgb base = qRgb(212, 192, 173);
    const std::uint32_t h = Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 16;
    if (h < 6) return base;
    if (h < 8) return Shift(base, 6, -1, -8);  // warm
    if (h < 10) return Shift(base, -6, 1, 8);  // cool
    if (h < 13) return Shift(base, 8, 8, 8);   // light
    return Shift(base, -8, -8, -8);            // dark
}

QRgb RingColour(double angle, double radius) {
    const double midRadius = (kInnerRadius + kOuterRadius) / 2;
    if (Streak(angle, radius, 312, 16, midRadius + 0.5, 2.4) > 0.4) return kWhite;
    if (Streak(angle, radius, 312, 23, midRadius + 0.5, 3.8) > 0.25) return kPaleViolet;
    if (Streak(angle, radius, 312, 27, midRadius + 0.5, 4.6) > 0) return kViolet;
    if (Streak(angle, radius, 134, 28, midRadius + 0.5, 4.4) > 0) return kNavy;
    return kBlue;
}

// The numerals, rendered in black over the face; only fully covered pixels
// count, so the figures keep crisp pixel edges.
void DrawNumerals(QImage& dial) {
    struct Numeral {
        const char* text;
        QPoint centre;
    };
    const std::array<Numeral, 4> numerals{{
        {"12", {70, 25}},
        {"3", {116, 70}},
        {"6", {70, 116}},
        {"9", {24, 70}},
    }};
    const QFont font = NumeralFont(kNumeralPixelSize);
    for (const Numeral& n : numerals) {
        QImage glyph(64, 64, QImage::Format_Grayscale8);
        glyph.fill(0);
        {
            QPainter p(&glyph);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QString::fromLatin1(n.text));
        }
        QRect ink;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (qGray(glyph.pixel(x, y)) >= kNumeralThreshold) ink |= QRect(x, y, 1, 1);
        const QPoint offset = n.centre - QPoint(ink.left() + ink.width() / 2, ink.top() + ink.height() / 2);
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                if (qGray(glyph.pixel(x, y)) >= kNumeralThreshold)
                    dial.setPixel(x + offset.x(), y + offset.y(), kBlack);
    }
}

}  // namespace

QImage DrawDial() {
    QImage dial(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double r = std::hypot(px - kCentre, py - kCentre);
            QRgb c;
            if (r > kOuterRadius)
                c = kWhite;
            else if (r >= kInnerRadius)
                c = RingColour(ClockAngle(px, py, kCentre), r);
            else if (std::hypot(px - kCentre - kShadowShiftX, py - kCentre - kShadowShiftY) >= kInnerRadius)
                c = kGrey;
            else
                c = Paper(x, y);
            dial.setPixel(x, y, c);
        }
    DrawNumerals(dial);
    return dial;
}

}  // namespace artgen
