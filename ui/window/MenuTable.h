#pragma once
// The clock's context menu as two tables that the menu is built from: the top
// level in display order and the character submenu in its two columns. The
// captions are the menu's exact texts, trailing spaces included; a caption of
// "-" is a separator line.
#include <array>
#include <string_view>

#include "clock/EnginePorts.h"
#include "clock/Roster.h"

namespace brontal {

enum class EntryKind : std::uint8_t {
    Command,    // does something, no tick
    Toggle,     // carries a tick that mirrors a flag
    Separator,  // a line, does nothing
    Submenu,    // opens the character submenu
};

struct MenuEntry {
    MenuItem item;
    EntryKind kind;
    std::string_view caption;
};

inline constexpr std::array<MenuEntry, 11> kTopLevelMenu{{
    {MenuItem::K1, EntryKind::Submenu, "改變人物圖案    "},
    {MenuItem::K2, EntryKind::Toggle, "人物圖案顯示在前  "},
    {MenuItem::N1, EntryKind::Separator, "-"},
    {MenuItem::K3, EntryKind::Toggle, "最上層顯示    "},
    {MenuItem::K4, EntryKind::Toggle, "Nelvie模式? "},
    {MenuItem::N2, EntryKind::Separator, "-"},
    {MenuItem::K19, EntryKind::Toggle, "浮動"},
    {MenuItem::K21, EntryKind::Command, "響鬧報時設定      "},
    {MenuItem::K18, EntryKind::Toggle, "數位時計顯示      "},
    {MenuItem::K20, EntryKind::Toggle, "日期顯示  "},
    {MenuItem::Close1, EntryKind::Command, "關閉  "},
}};

// The character submenu: every entry carries a tick. The character items take
// their captions from the roster; columnBreak starts the second column behind
// a vertical line.
struct PickerEntry {
    MenuItem item;
    bool columnBreak;
};

inline constexpr std::array<PickerEntry, 14> kCharacterMenu{{
    {MenuItem::K5, false},
    {MenuItem::K6, false},
    {MenuItem::K7, false},
    {MenuItem::K8, false},
    {MenuItem::K9, false},
    {MenuItem::K10, false},
    {MenuItem::K11, false},
    {MenuItem::K12, true},
    {MenuItem::K13, false},
    {MenuItem::K14, false},
    {MenuItem::K15, false},
    {MenuItem::K17, false},
    {MenuItem::K16, false},
    {MenuItem::K22, false},
}};

inline constexpr std::string_view kRandomCharaCaption = "每小時任意改變人物  ";

// The caption of a character submenu entry.
inline std::string_view PickerCaption(MenuItem item) {
    if (const Character* c = CharacterOfItem(item)) return c->caption;
    return kRandomCharaCaption;
}

}  // namespace brontal
