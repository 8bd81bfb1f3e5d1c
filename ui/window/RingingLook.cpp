#include "RingingLook.h"

#include <algorithm>
#include <cmath>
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
    const double cx = width / 2.0, cy = height / 2.0;
    const double edge = std::min(cx, cy) * std::min(cx, cy);
    const double inner = kRimInner * kRimInner, outer = kRimOuter * kRimOuter;
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // The frame's pixel, in the ringing colours where it is the dial's rim uncovered.
    const auto look = [&](int x, int y) {
        const QRgb pixel = reinterpret_cast<const QRgb*>(frame.constScanLine(y))[x];
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double distance = dx * dx + dy * dy;
        if (distance < inner || distance >= outer) return pixel;
        const QRgb under = reinterpret_cast<const QRgb*>(dial.constScanLine(y))[x];
        return pixel == under && RimColour(under) ? Ringing(pixel) : pixel;
    };
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(into.scanLine(y));
        const double dy = y + 0.5 - cy;
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx;
            if (dx * dx + dy * dy >= edge) {
                out[x] = reinterpret_cast<const QRgb*>(frame.constScanLine(y))[x];
                continue;
            }
            // Each pixel of the turned face comes from the one turned back;
            // where that lies outside the circle, the pixel keeps its own.
            const int sx = static_cast<int>(std::floor(cx + c * dx + s * dy));
            const int sy = static_cast<int>(std::floor(cy - s * dx + c * dy));
            const double ex = sx + 0.5 - cx, ey = sy + 0.5 - cy;
            out[x] = ex * ex + ey * ey < edge ? look(sx, sy) : look(x, y);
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
