#pragma once
// The clock's settings file, on the window's behalf: loaded into the clock's
// state and the window's place when the window is created, the character's
// random pick seeded from the time of day first, and saved from them.
#include <optional>
#include <string>

#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "clock/RandomPick.h"

namespace brontal {

class SettingsKeeper final {
public:
    // zoom: one given for this run (the command line's), in the saved one's place.
    SettingsKeeper(std::string path, std::optional<int> zoom, ClockState& state, WindowPlacement& placement,
                   SeededRandom& random, WallClock& clock)
        : path_(std::move(path)), zoom_(zoom), state_(state), placement_(placement), random_(random), clock_(clock) {}

    // Seeds the random pick, then loads the file for the hour of now.
    void load();
    // Saves the state and the window's place as they are now; throws
    // WriteError when the file cannot be written.
    void save();

private:
    const std::string path_;
    const std::optional<int> zoom_;
    ClockState& state_;
    WindowPlacement& placement_;
    SeededRandom& random_;
    WallClock& clock_;
};

}  // namespace brontal
