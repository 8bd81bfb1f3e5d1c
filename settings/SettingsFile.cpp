#include "settings/SettingsFile.h"

#include "clock/RandomPick.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

namespace brontal {
namespace {

// trunc(size x 0.5) less half the window: the window's centre on the screen's.
std::int32_t CentredEdge(int screenSize, int windowSize) { return screenSize / 2 - windowSize / 2; }

}  // namespace

void LoadSettings(const std::string& path, ClockState& state, WindowPlacement& window,
                  std::uint16_t currentHour, RandomSource& random) {
    std::int32_t savedHour = 0;
    {
        const IniFile file(path);
        Point position;
        for (SettingKind kind : kLoadOrder) {
            for (const SettingKey& setting : kSettingKeys) {
                if (setting.kind != kind) continue;
                switch (setting.kind) {
                case SettingKind::WindowLeft:
                    position.x = file.ReadInteger(kSettingsSection, setting.key,
                                                  CentredEdge(window.primaryScreenSize().width, kClientWidth));
                    break;
                case SettingKind::WindowTop:
                    position.y = file.ReadInteger(kSettingsSection, setting.key,
                                                  CentredEdge(window.primaryScreenSize().height, kClientHeight));
                    window.moveTo(position);
                    break;
                case SettingKind::Flag:
                    state.*setting.flag = file.ReadBool(kSettingsSection, setting.key, setting.fallback != 0);
                    break;
                case SettingKind::Number:
                    state.*setting.number = file.ReadInteger(kSettingsSection, setting.key, setting.fallback);
                    break;
                case SettingKind::Number16:
                    state.*setting.number16 = static_cast<std::uint16_t>(
                        file.ReadInteger(kSettingsSection, setting.key, setting.fallback));
                    break;
                case SettingKind::Text:
                    state.*setting.text = file.ReadString(kSettingsSection, setting.key, "");
                    break;
                case SettingKind::SavedHour:
                    savedHour = file.ReadInteger(kSettingsSection, setting.key, setting.fallback);
                    break;
                }
            }
        }
    }
    if (state.RandomChara && static_cast<std::uint16_t>(savedHour) != currentHour) {
        state.Chara = RandomPick(state.Chara, random);
    }
}

void SaveSettings(const std::string& path, const ClockState& state, Point windowPosition,
                  std::uint16_t currentHour) {
    IniFile file(path, FlushToDisk::Yes);
    for (const SettingKey& setting : kSettingKeys) {
        switch (setting.kind) {
        case SettingKind::WindowLeft:
            file.WriteInteger(kSettingsSection, setting.key, windowPosition.x);
            break;
        case SettingKind::WindowTop:
            file.WriteInteger(kSettingsSection, setting.key, windowPosition.y);
            break;
        case SettingKind::Flag:
            file.WriteBool(kSettingsSection, setting.key, state.*setting.flag != 0);
            break;
        case SettingKind::Number:
            file.WriteInteger(kSettingsSection, setting.key, state.*setting.number);
            break;
        case SettingKind::Number16:
            file.WriteInteger(kSettingsSection, setting.key, state.*setting.number16);
            break;
        case SettingKind::Text:
            file.WriteString(kSettingsSection, setting.key, state.*setting.text);
            break;
        case SettingKind::SavedHour:
            file.WriteInteger(kSettingsSection, setting.key, currentHour);
            break;
        }
    }
}

}  // namespace brontal
