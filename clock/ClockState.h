#pragma once
// Everything the clock remembers: the user's switches, the alarm, the current
// character, the drift of the floating motion, the redraw trigger and the
// trigonometric tables. Plain data; the clock window owns the one instance.
#include <array>
#include <cstdint>
#include <string>

namespace brontal {

using Flag = std::uint8_t;  // holds 0 or 1, toggled by ^= 1

inline constexpr std::uint8_t kEveryDay = 0x7F;
inline constexpr std::uint8_t kWeekdays = 0x1F;
inline constexpr std::uint8_t kWeekend = 0x60;

struct ClockState {
    std::array<float, 360> SinTable{};
    std::array<float, 360> CosTable{};
    std::int32_t CentreX = 0;
    std::int32_t CentreY = 0;
    Flag StayOnTop = 0;
    Flag StayAtBottom = 0;
    Flag CharaInFront = 0;
    Flag ShowDigital = 0;
    Flag ShowDate = 0;
    Flag AlarmOn = 0;
    Flag ChimeOn = 0;
    std::int32_t Chara = 0;
    Flag Floating = 0;
    Flag RandomChara = 0;
    std::string AlarmFile;
    std::string ChimeFile;
    std::int32_t DriftX = 0;
    std::int32_t DriftY = 0;
    std::uint16_t ShownSecond = 0;
    std::uint16_t AlarmHour = 0;
    std::uint16_t AlarmMinute = 0;
    // How many screen pixels a pixel of the frame takes each way, kZoomMin to
    // kZoomMax; the window is that many times the frame's size.
    std::int32_t Zoom = 1;
    // The alarm's days of the week, bit 0 Monday to bit 6 Sunday.
    std::uint8_t AlarmDays = kEveryDay;
    // The date (YYYY-MM-DD) of the one ring to skip, or empty.
    std::string AlarmSkip;
    std::int32_t AlarmRingMinutes = 10;  // how long a ring goes on unanswered
    std::int32_t SnoozeMinutes = 5;
    std::int32_t AlarmVolume = 100;      // percent of the sound's amplitude
    std::int32_t AlarmFadeSeconds = 0;   // the fade-in from -40 dB
    // The clock as a desktop ornament: clicks through the dial but for its
    // figure, out of the task bar, on every workspace, see-through.
    Flag ClickThrough = 0;
    Flag InTaskbar = 1;
    Flag OnEveryWorkspace = 0;
    std::int32_t Opacity = 100;  // percent
    // The hourly chime is quiet from QuietFrom up to, but not including,
    // QuietTo, across midnight; equal hours mean no quiet hours.
    std::int32_t QuietFrom = 0;
    std::int32_t QuietTo = 0;

    bool operator==(const ClockState&) const = default;
};

inline constexpr int kClientWidth = 140;
inline constexpr int kClientHeight = 140;
inline constexpr int kZoomMin = 1;
inline constexpr int kZoomMax = 4;
// Whether the clock takes a zoom: one from kZoomMin to kZoomMax. Any other,
// from a hand-edited file or a command line, is refused or read as 1.
constexpr bool IsZoomInRange(std::int32_t zoom) { return zoom >= kZoomMin && zoom <= kZoomMax; }

// The last three steps of the window's creation: fill the tables (each entry
// computed in double and rounded to the nearest float), truncate the centre of
// the client area and arm the first redraw with second + 5.
void InitialiseClockState(ClockState& state, int clientWidth, int clientHeight, std::uint16_t secondNow);

}  // namespace brontal
