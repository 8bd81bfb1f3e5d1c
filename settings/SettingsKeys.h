#pragma once
// The keys of the settings file, in the order in which the save writes them,
// each with its kind, default and the ClockState field behind it.
#include <array>
#include <cstdint>
#include <string_view>

#include "clock/ClockState.h"

namespace brontal {

inline constexpr std::string_view kSettingsSection = "Brontal";

enum class SettingKind {
    WindowLeft,  // number, the window's left edge
    WindowTop,   // number, the window's top edge
    Flag,
    Number,    // signed 32-bit field
    Number16,  // unsigned 16-bit field: keeps the low 16 bits of what it reads
    Text,
    SavedHour,  // number: the hour at exit, compared with the hour at start
    Zoom,       // number kZoomMin..kZoomMax, else the fallback; written only when not the fallback
    // The alarm's further settings, each written only when it is not its
    // fallback; a value out of range or malformed reads as the fallback.
    Ranged,  // number low..high
    Switch,  // flag 0 or 1
    Days,    // seven characters 0 or 1, Monday first: the alarm's days
    Date,    // YYYY-MM-DD, or empty
};

struct SettingKey {
    std::string_view key;
    SettingKind kind;
    std::int32_t fallback = 0;  // numbers and flags; the window's edges are worked out
    std::int32_t low = 0;       // the range of a Ranged number
    std::int32_t high = 0;
    Flag ClockState::*flag = nullptr;
    std::int32_t ClockState::*number = nullptr;
    std::uint16_t ClockState::*number16 = nullptr;
    std::string ClockState::*text = nullptr;
    std::uint8_t ClockState::*days = nullptr;
};

inline constexpr std::array<SettingKey, 30> kSettingKeys{{
    {.key = "Chara", .kind = SettingKind::Number, .number = &ClockState::Chara},
    {.key = "Top", .kind = SettingKind::Flag, .flag = &ClockState::StayOnTop},
    {.key = "Bottom", .kind = SettingKind::Flag, .flag = &ClockState::StayAtBottom},
    {.key = "CharaTop", .kind = SettingKind::Flag, .flag = &ClockState::CharaInFront},
    {.key = "Digital", .kind = SettingKind::Flag, .flag = &ClockState::ShowDigital},
    {.key = "Date", .kind = SettingKind::Flag, .flag = &ClockState::ShowDate},
    {.key = "Fuyo", .kind = SettingKind::Flag, .flag = &ClockState::Floating},
    {.key = "X", .kind = SettingKind::WindowLeft},
    {.key = "Y", .kind = SettingKind::WindowTop},
    {.key = "Alam", .kind = SettingKind::Flag, .flag = &ClockState::AlarmOn},
    {.key = "Jiho", .kind = SettingKind::Flag, .flag = &ClockState::ChimeOn},
    {.key = "Houre", .kind = SettingKind::Number16, .fallback = 8, .number16 = &ClockState::AlarmHour},
    {.key = "Min", .kind = SettingKind::Number16, .number16 = &ClockState::AlarmMinute},
    {.key = "Afile", .kind = SettingKind::Text, .text = &ClockState::AlarmFile},
    {.key = "Jfile", .kind = SettingKind::Text, .text = &ClockState::ChimeFile},
    {.key = "Random", .kind = SettingKind::Flag, .flag = &ClockState::RandomChara},
    {.key = "Time", .kind = SettingKind::SavedHour},
    {.key = "Zoom", .kind = SettingKind::Zoom, .fallback = 1, .number = &ClockState::Zoom},
    {.key = "Adays", .kind = SettingKind::Days, .fallback = kEveryDay, .days = &ClockState::AlarmDays},
    {.key = "Askip", .kind = SettingKind::Date, .text = &ClockState::AlarmSkip},
    {.key = "Aring", .kind = SettingKind::Ranged, .fallback = 10, .low = 1, .high = 60,
     .number = &ClockState::AlarmRingMinutes},
    {.key = "Snooze", .kind = SettingKind::Ranged, .fallback = 5, .low = 1, .high = 60,
     .number = &ClockState::SnoozeMinutes},
    {.key = "Avol", .kind = SettingKind::Ranged, .fallback = 100, .low = 1, .high = 100,
     .number = &ClockState::AlarmVolume},
    {.key = "Afade", .kind = SettingKind::Ranged, .fallback = 0, .low = 0, .high = 60,
     .number = &ClockState::AlarmFadeSeconds},
    {.key = "Through", .kind = SettingKind::Switch, .fallback = 0, .flag = &ClockState::ClickThrough},
    {.key = "Taskbar", .kind = SettingKind::Switch, .fallback = 1, .flag = &ClockState::InTaskbar},
    {.key = "Sticky", .kind = SettingKind::Switch, .fallback = 0, .flag = &ClockState::OnEveryWorkspace},
    {.key = "Opacity", .kind = SettingKind::Ranged, .fallback = 100, .low = 20, .high = 100,
     .number = &ClockState::Opacity},
    {.key = "Jfrom", .kind = SettingKind::Ranged, .fallback = 0, .low = 0, .high = 23, .number = &ClockState::QuietFrom},
    {.key = "Jto", .kind = SettingKind::Ranged, .fallback = 0, .low = 0, .high = 23, .number = &ClockState::QuietTo},
}};

// The load reads the keys kind by kind in this order, each kind's keys in the
// order of the table: the zoom first, since the window's default place
// depends on its size, then the position, so the window stands before the rest.
inline constexpr std::array<SettingKind, 12> kLoadOrder{
    SettingKind::Zoom,      SettingKind::WindowLeft, SettingKind::WindowTop, SettingKind::Flag,
    SettingKind::Number16,  SettingKind::Text,       SettingKind::Number,    SettingKind::SavedHour,
    SettingKind::Ranged,    SettingKind::Days,       SettingKind::Date,      SettingKind::Switch,
};

}  // namespace brontal
