#include "settings/SettingsFile.h"

#include <array>
#include <span>
#include <string_view>

#include "clock/RandomPick.h"
#include "clock/SoundSchedule.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

namespace brontal {
namespace {

// trunc(size x 0.5) less half the window: the window's centre on the screen's.
std::int32_t CentredEdge(int screenSize, int windowSize) { return screenSize / 2 - windowSize / 2; }

// A zoom outside the range, hand-edited, reads as the fallback.
std::int32_t ZoomOrFallback(std::int32_t zoom, std::int32_t fallback) { return IsZoomInRange(zoom) ? zoom : fallback; }

std::uint8_t DaysOrFallback(const std::string& text, std::int32_t fallback) {
    if (text.size() != 7) return static_cast<std::uint8_t>(fallback);
    std::uint8_t days = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '0' && text[i] != '1') return static_cast<std::uint8_t>(fallback);
        if (text[i] == '1') days = static_cast<std::uint8_t>(days | 1u << i);
    }
    return days;
}

std::string DaysText(std::uint8_t days) {
    std::string text(7, '0');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (days >> i & 1) text[i] = '1';
    return text;
}

// Whether the save leaves the key out: the keys added with the zoom and after
// it are written only when they differ from their fallback, so the file of
// someone who never changes them stays as it was.
bool LeftOut(const SettingKey& setting, const ClockState& state) {
    switch (setting.kind) {
    case SettingKind::Zoom:
    case SettingKind::Ranged: return state.*setting.number == setting.fallback;
    case SettingKind::Days: return state.*setting.days == setting.fallback;
    case SettingKind::Switch: return state.*setting.flag == setting.fallback;
    case SettingKind::Date: return (state.*setting.text).empty();
    case SettingKind::WindowLeft:
    case SettingKind::WindowTop:
    case SettingKind::Flag:
    case SettingKind::Number:
    case SettingKind::Number16:
    case SettingKind::Text:
    case SettingKind::SavedHour: return false;
    }
    return false;
}

}  // namespace

void LoadSettings(const std::string& path, ClockState& state, WindowPlacement& window, std::uint16_t currentHour,
                  RandomSource& random, std::optional<std::int32_t> zoom) {
    RemoveStaleTemporaries(path);
    std::int32_t savedHour = 0;
    {
        const IniFile file(path);
        Point position;
        for (SettingKind kind : kLoadOrder) {
            for (const SettingKey& setting : kSettingKeys) {
                if (setting.kind != kind) continue;
                switch (setting.kind) {
                case SettingKind::Zoom:
                    state.*setting.number =
                        ZoomOrFallback(zoom ? *zoom : file.ReadInteger(kSettingsSection, setting.key, setting.fallback),
                                       setting.fallback);
                    break;
                case SettingKind::WindowLeft:
                    position.x =
                        file.ReadInteger(kSettingsSection, setting.key,
                                         CentredEdge(window.primaryScreenSize().width, kClientWidth * state.Zoom));
                    break;
                case SettingKind::WindowTop:
                    position.y =
                        file.ReadInteger(kSettingsSection, setting.key,
                                         CentredEdge(window.primaryScreenSize().height, kClientHeight * state.Zoom));
                    window.moveTo(position);
                    break;
                case SettingKind::Flag:
                    state.*setting.flag = file.ReadBool(kSettingsSection, setting.key, setting.fallback != 0);
                    break;
                case SettingKind::Number:
                    state.*setting.number = file.ReadInteger(kSettingsSection, setting.key, setting.fallback);
                    break;
                case SettingKind::Number16:
                    state.*setting.number16 =
                        static_cast<std::uint16_t>(file.ReadInteger(kSettingsSection, setting.key, setting.fallback));
                    break;
                case SettingKind::Text: state.*setting.text = file.ReadString(kSettingsSection, setting.key, ""); break;
                case SettingKind::SavedHour:
                    savedHour = file.ReadInteger(kSettingsSection, setting.key, setting.fallback);
                    break;
                case SettingKind::Ranged: {
                    const std::int32_t value = file.ReadInteger(kSettingsSection, setting.key, setting.fallback);
                    state.*setting.number = value >= setting.low && value <= setting.high ? value : setting.fallback;
                    break;
                }
                case SettingKind::Switch: {
                    const std::int32_t value = file.ReadInteger(kSettingsSection, setting.key, setting.fallback);
                    state.*setting.flag = static_cast<Flag>(value == 0 || value == 1 ? value : setting.fallback);
                    break;
                }
                case SettingKind::Days:
                    state.*setting.days =
                        DaysOrFallback(file.ReadString(kSettingsSection, setting.key, ""), setting.fallback);
                    break;
                case SettingKind::Date: {
                    std::string date = file.ReadString(kSettingsSection, setting.key, "");
                    state.*setting.text = SkippedDay(date) ? std::move(date) : std::string();
                    break;
                }
                }
            }
        }
    }
    if (state.RandomChara && static_cast<std::uint16_t>(savedHour) != currentHour) {
        state.Chara = RandomPick(state.Chara, random);
    }
}

void SaveSettings(const std::string& path, const ClockState& state, Point windowPosition, std::uint16_t currentHour) {
    std::array<std::string, kSettingKeys.size()> values;
    std::array<IniEntry, kSettingKeys.size()> entries;
    std::array<std::string_view, kSettingKeys.size()> removed;
    std::size_t written = 0;
    std::size_t removedCount = 0;
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        const SettingKey& setting = kSettingKeys[i];
        // A value set back to its fallback goes from the file.
        if (LeftOut(setting, state)) {
            removed[removedCount++] = setting.key;
            continue;
        }
        switch (setting.kind) {
        case SettingKind::WindowLeft: values[i] = std::to_string(windowPosition.x); break;
        case SettingKind::WindowTop: values[i] = std::to_string(windowPosition.y); break;
        // One character assigned, not a literal: GCC 12 warns wrongly (-Wrestrict) on `= "1"` here.
        case SettingKind::Flag: values[i].assign(1, state.*setting.flag != 0 ? '1' : '0'); break;
        case SettingKind::Number: values[i] = std::to_string(state.*setting.number); break;
        case SettingKind::Number16: values[i] = std::to_string(state.*setting.number16); break;
        case SettingKind::Text: values[i] = state.*setting.text; break;
        case SettingKind::SavedHour: values[i] = std::to_string(currentHour); break;
        case SettingKind::Zoom:
        case SettingKind::Ranged: values[i] = std::to_string(state.*setting.number); break;
        case SettingKind::Days: values[i] = DaysText(state.*setting.days); break;
        case SettingKind::Switch: values[i].assign(1, state.*setting.flag != 0 ? '1' : '0'); break;
        case SettingKind::Date: values[i] = state.*setting.text; break;
        }
        entries[written++] = {setting.key, values[i]};
    }
    IniFile(path, FlushToDisk::Yes)
        .WriteStrings(kSettingsSection, std::span(entries.data(), written), std::span(removed.data(), removedCount));
}

}  // namespace brontal
