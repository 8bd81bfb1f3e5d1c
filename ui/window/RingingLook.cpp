#include "RingingLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace brontal {
namespace {

// The rocking's widest turn, in degrees each way.
constexpr double kSwingDegrees = 4.0;
// Swings of the rocking in one burst of kSteps: a rock of 4 a second.
constexpr int kStepsASwing = 5;

// The rim is the dial's blue ring, its navy and violet streaks and its white
// highlight, from just outside the face's grey shadow to the circle's edge.
constexpr double kRimInner = 57.0;
constexpr double kRimOuter = 70.0;

bool RimColour(QRgb dial) { return qBlue(dial) > qRed(dial) || (dial & 0xffffff) == 0xffffff; }

// Blue turns warm red, navy a dark red, the violet streak pink; white stays.
QRgb Ringing(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return qRgb(b, g + (b - g) / 6, r);
}

}  // namespace

void DrawRinging(const QImage& frame, const QImage& dial, double degrees, QImage& into) {
    const int width = frame.width(), height = frame.height();
    // Distances are taken between pixel centres, doubled so that they are whole
    // numbers, and compared squared.
    const auto distance = [width, height](int x, int y) {
        const int dx = 2 * x + 1 - width, dy = 2 * y + 1 - height;
        return dx * dx + dy * dy;
    };
    const int edge = std::min(width, height) * std::min(width, height);
    const int inner = static_cast<int>(4 * kRimInner * kRimInner), outer = static_cast<int>(4 * kRimOuter * kRimOuter);
    const uchar* const frameBits = frame.constBits();
    const uchar* const dialBits = dial.constBits();
    const qsizetype frameLine = frame.bytesPerLine(), dialLine = dial.bytesPerLine();
    const auto at = [](const uchar* bits, qsizetype line, int x, int y) {
        return reinterpret_cast<const QRgb*>(bits + y * line)[x];
    };
    // The frame's pixel, in the ringing colours where it is the dial's rim uncovered.
    const auto look = [&](int x, int y) {
        const QRgb pixel = at(frameBits, frameLine, x, y);
        const int d = distance(x, y);
        if (d < inner || d >= outer) return pixel;
        const QRgb under = at(dialBits, dialLine, x, y);
        return pixel == under && RimColour(under) ? Ringing(pixel) : pixel;
    };
    // Each pixel of the turned face comes from the one turned back, whose
    // place goes along a row in steps of 16.16 fixed point.
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = width / 2.0, cy = height / 2.0;
    constexpr double kOne = 65536.0;
    const auto stepX = static_cast<std::int32_t>(std::lround(c * kOne));
    const auto stepY = static_cast<std::int32_t>(std::lround(-s * kOne));
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(into.scanLine(y));
        const double dy = y + 0.5 - cy;
        auto sx = static_cast<std::int32_t>(std::lround((cx + c * (0.5 - cx) + s * dy) * kOne));
        auto sy = static_cast<std::int32_t>(std::lround((cy - s * (0.5 - cx) + c * dy) * kOne));
        for (int x = 0; x < width; ++x, sx += stepX, sy += stepY) {
            if (distance(x, y) >= edge) {
                out[x] = at(frameBits, frameLine, x, y);
                continue;
            }
            // Where the pixel turned back lies outside the circle, it keeps its own.
            const int fx = sx >> 16, fy = sy >> 16;
            const bool inside = fx >= 0 && fy >= 0 && fx < width && fy < height && distance(fx, fy) < edge;
            out[x] = inside ? look(fx, fy) : look(x, y);
        }
    }
}

double RingingLook::StepDegrees(int step) {
    if (step >= kSteps - 1) return 0.0;
    return kSwingDegrees * std::sin(2.0 * std::numbers::pi * (step + 1) / kStepsASwing);
}

RingingLook::RingingLook(FramePresenter& presenter, const QImage& dial) : presenter_(presenter), dial_(dial) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
}

void RingingLook::ringStarted() {
    ringing_ = true;
    step_ = 0;
    presenter_.setLook(this);
    timer_.start(kStepMs);
}

void RingingLook::ringEnded() {
    ringing_ = false;
    timer_.stop();
    presenter_.setLook(nullptr);
}

// Each new second's frame starts a burst of rocking; after its last step the
// face rests upright, with no timer, until the next one.
void RingingLook::frameArrived() {
    step_ = 0;
    timer_.start(kStepMs);
}

void RingingLook::step() {
    if (!ringing_ || step_ >= kSteps - 1) return;
    ++step_;
    presenter_.lookChanged();
    if (step_ < kSteps - 1) timer_.start(kStepMs);
}

void RingingLook::draw(const QImage& frame, QImage& into) {
    DrawRinging(frame, dial_, StepDegrees(step_), into);
}

}  // namespace brontal
