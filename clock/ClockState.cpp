/*
 * Prepares the state that hand drawing reads: per-degree sine and cosine tables, the centre and a
 * stale second.
 */
#include "ClockState.h"

#include <cmath>
#include <numbers>

namespace brontal {

void InitialiseClockState(ClockState& state, int clientWidth, int clientHeight, std::uint16_t secondNow) {
    // The largest index used is 354, at second or minute 59, so lookups need no wrapping.
    for (int i = 0; i < 360; ++i) {
        const double angle = i * std::numbers::pi / 180.0;
        state.SinTable[i] = static_cast<float>(std::sin(angle));
        state.CosTable[i] = static_cast<float>(std::cos(angle));
    }
    state.CentreX = static_cast<std::int32_t>(std::trunc(clientWidth * 0.5));
    state.CentreY = static_cast<std::int32_t>(std::trunc(clientHeight * 0.5));
    // Differs from the current second, so the first tick draws at once: 58 gives 63.
    state.ShownSecond = static_cast<std::uint16_t>(secondNow + 5);
}

}  // namespace brontal
