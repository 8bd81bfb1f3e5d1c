#pragma once
// Load and save of the clock's settings file (section "Brontal", 18 keys; see
// SettingsKeys.h). The load first removes the temporaries that an ended
// process left beside the file, reads every key into the state, places the
// window (default: centred on the primary screen) and makes the start-up
// random pick when "Random" is on and the hour saved at the last exit differs
// from the current one.
//
// The save sets every key, in table order, on the file as it stands ("Zoom"
// only when it is not 1; an old "Zoom" line goes when it is) and replaces it
// once, flushed to disk: the file is the old one or the new one,
// whole, whatever ends the process when. A save that fails throws WriteError
// and leaves the old file. A value the file cannot hold (a path with a line
// break) keeps that key's old value while the other keys are saved, and then
// throws ValueError naming the key.
#include <cstdint>
#include <optional>
#include <string>

#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "clock/Geometry.h"

namespace brontal {

// A zoom given (the command line's, kZoomMin..kZoomMax) stands for the run
// in the saved one's place, the default position included.
void LoadSettings(const std::string& path, ClockState& state, WindowPlacement& window, std::uint16_t currentHour,
                  RandomSource& random, std::optional<std::int32_t> zoom = std::nullopt);

void SaveSettings(const std::string& path, const ClockState& state, Point windowPosition, std::uint16_t currentHour);

}  // namespace brontal
