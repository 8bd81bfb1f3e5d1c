#pragma once
// Load and save of the clock's settings file (section "Brontal", 17 keys; see
// SettingsKeys.h). The load reads every key at once into the state, places
// the window (default: centred on the primary screen) and makes the start-up
// random pick when "Random" is on and the hour saved at the last exit differs
// from the current one. The save writes every key in table order, each write
// replacing the file whole and reaching the disk first; a failing write throws
// WriteError and ends the save there, keys before it saved.
#include <cstdint>
#include <string>

#include "clock/ClockState.h"
#include "clock/Geometry.h"
#include "clock/RandomSource.h"
#include "clock/WindowPlacement.h"

namespace brontal {

void LoadSettings(const std::string& path, ClockState& state, WindowPlacement& window,
                  std::uint16_t currentHour, RandomSource& random);

void SaveSettings(const std::string& path, const ClockState& state, Point windowPosition,
                  std::uint16_t currentHour);

}  // namespace brontal
