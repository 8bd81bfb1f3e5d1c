#pragma once
// Geometry shared by the dial and the icons: angles around the ring and the
// lens-shaped highlight streaks on it.
#include <cmath>

namespace artgen {

inline constexpr double kPi = 3.14159265358979323846;

// Degrees clockwise from 12 o'clock of a point seen from the centre (c, c).
inline double ClockAngle(double x, double y, double c) {
    const double a = std::atan2(x - c, c - y) * 180.0 / kPi;
    return a < 0 ? a + 360.0 : a;
}

// A streak along the ring: a lens centred on `midRadius`, widest at `midAngle`
// and tapering to nothing `halfSpan` degrees either side. Returns how far
// inside the lens the point lies: 1 on its centre line, 0 or less outside.
inline double Streak(double angle, double radius, double midAngle, double halfSpan, double midRadius,
                     double halfWidth) {
    double d = angle - midAngle;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    const double t = d / halfSpan;
    if (std::abs(t) >= 1) return 0;
    return 1 - std::abs(radius - midRadius) / (halfWidth * (1 - t * t));
}

}  // namespace artgen
