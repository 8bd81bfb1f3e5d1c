#include "IconArt.h"
#include "RingGeometry.h"

#include <QColor>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace artgen {
namespace {

constexpr double kC = 16.0;           // centre
constexpr double kOuter = 15.8;       // outer radius, with the outline
constexpr double kOutline = 0.9;      // dark rim around the ring
constexpr double kInner = 12.4;       // ring inner radius, the face's edge
constexpr double kShadowShift = 1.5;  // the ring's shadow on the face
constexpr double kHandWidth = 2.2;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kOlive = qRgb(128, 128, 0);
const QRgb kMaroon = qRgb(128, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

// Distance from p to the segment from the centre to the end of a hand.
double HandDistance(double x, double y, double angle, double length) {
    const double a = angle * kPi / 180.0;
    const double ex = std::sin(a) * length;
    const double ey = -std::cos(a) * length;
    const double px = x - kC;
    const double py = y - kC;
    const double t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return std::hypot(px - t * ex, py - t * ey);
}

// The colour of the design at a point of the 32-unit square, none outside.
// The hands' half width comes with the size, so that at every size they cover
// whole pixel columns and rows and stay sharp.
std::optional<QRgb> Sample(double x, double y, double handHalfWidth) {
    const double r = std::hypot(x - kC, y - kC);
    if (r > kOuter) return std::nullopt;
    if (r > kOuter - kOutline) return kNavy;
    if (r >= kInner) {
        const double angle = ClockAngle(x, y, kC);
        const double mid = (kInner + kOuter - kOutline) / 2;
        if (Streak(angle, r, 314, 30, mid, 1.3) > 0.3) return kWhite;
        if (Streak(angle, r, 314, 42, mid, 1.8) > 0) return kSilver;
        if (Streak(angle, r, 134, 38, mid, 1.8) > 0) return kNavy;
        return kBlue;
    }
    if (r <= 2.0) return kWhite;
    if (r <= 3.1) return kBlack;
    if (HandDistance(x, y, 0, 10.0) <= handHalfWidth) return kMaroon;
    if (HandDistance(x, y, 90, 7.5) <= handHalfWidth) return kMaroon;
    if (std::hypot(x - kC - kShadowShift, y - kC - kShadowShift) >= kInner) return kOlive;
    return kYellow;
}

}  // namespace

QImage DrawMainIcon() {
    // Each pixel takes the colour at its centre, so edges stay crisp, the thin
    // rings close without gaps and every colour is one of the design's, all in
    // the VGA palette.
    constexpr int kSub = 1;
    QImage icon(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            QHash<QRgb, int> votes;
            for (int j = 0; j < kSub; ++j)
                for (int i = 0; i < kSub; ++i) {
                    const auto c = Sample(x + (i + 0.5) / kSub, y + (j + 0.5) / kSub, kHandWidth / 2);
                    ++votes[c ? *c : QRgb{0}];
                }
            QRgb best = 0;
            int most = -1;
            for (auto it = votes.cbegin(); it != votes.cend(); ++it)
                if (it.value() > most || (it.value() == most && it.key() < best)) {
                    best = it.key();
                    most = it.value();
                }
            icon.setPixel(x, y, best);
        }
    return icon;
}

QImage DrawDesktopIcon(int size) {
    // Box-filtered samples: the same shapes, smooth at any size.
    constexpr int kSub = 8;
    const double unit = 32.0 / size;
    const double handHalfWidth = std::round(kHandWidth / 2 / unit) * unit;
    QImage icon(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < kSub; ++j)
                for (int i = 0; i < kSub; ++i) {
                    const auto c = Sample((x + (i + 0.5) / kSub) * unit, (y + (j + 0.5) / kSub) * unit, handHalfWidth);
                    if (!c) continue;
                    r += qRed(*c);
                    g += qGreen(*c);
                    b += qBlue(*c);
                    a += 1;
                }
            if (a == 0) {
                icon.setPixel(x, y, 0);
                continue;
            }
            icon.setPixel(
                x, y,
                qRgba(static_cast<int>(std::lround(r / a)), static_cast<int>(std::lround(g / a)),
                      static_cast<int>(std::lround(b / a)), static_cast<int>(std::lround(255.0 * a / (kSub * kSub)))));
        }
    return icon;
}

}  // namespace artgen
