#pragma once
// Composes one 140 x 140 frame in the back buffer from the dial, the character
// figure, the texts and the three hands, then presents it with a single copy.
#include "ClockState.h"
#include "EnginePorts.h"
#include "Geometry.h"

namespace brontal {

inline constexpr int kTimeTextTop = 28;
inline constexpr int kDateTextTop = 100;
inline constexpr int kSecondHandLength = 50;
inline constexpr int kMinuteHandLength = 50;
inline constexpr int kHourHandLength = 35;

// End of a hand at angle index a (degrees clockwise from 12) and length L:
// each table value times L, truncated toward zero.
Point HandEnd(const ClockState& state, int angleIndex, int length);

// Angle index of the hour hand: whole hours in 30-degree steps plus 10 degrees
// for every full 20 minutes.
int HourAngleIndex(int hour, int minute);

// The top-left corner of the character on the frame.
Point CharaOrigin(const ClockState& state);

void ComposeFrame(const ClockState& state, FrameSurfaces& surfaces, TextFormats& formats, const LocalTime& time);

}  // namespace brontal
