#pragma once
// The clock's context menu as tables: the top level in display order, the
// character submenu in its two columns, and the sound's two commands that
// stand above the top level while a sound plays. Each entry carries its
// component's name (K1, K19, Close1; the window's handler is named after it,
// K19Click, and the menu's action takes it as its object name), the item it
// stands for in the engine, its caption (the menu's exact text, trailing
// spaces included; "-" is a separator line), the flag its tick mirrors, if
// any, and the window's handler it runs. A toggle is one row and its handler. The tables are
// defined beside the window (MenuTable.cpp), whose handlers they name.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "clock/Roster.h"

namespace brontal {

class TForm1;
using MenuHandler = void (TForm1::*)();
using MenuFlag = Flag ClockState::*;

enum class EntryKind : std::uint8_t {
    Command,    // runs its handler, no tick
    Toggle,     // runs its handler; its tick mirrors a flag
    Separator,  // a line, does nothing
    Submenu,    // opens its submenu: the characters, the desktop's, the opacities
};

struct MenuEntry {
    std::string_view name;  // the component's, which its handler's name begins with
    MenuItem item;
    EntryKind kind;
    std::string_view caption;
    MenuFlag flag = nullptr;    // what the tick mirrors
    MenuHandler run = nullptr;  // what choosing the entry runs
};

inline constexpr std::size_t kTopLevelCount = 12;
extern const std::array<MenuEntry, kTopLevelCount> kTopLevelMenu;

// The character submenu: every entry carries a tick. The character items take
// their captions from the roster and choose their character; the last one
// runs its handler. columnBreak starts the second column behind a vertical
// line.
struct PickerEntry {
    std::string_view name;
    MenuItem item;
    bool columnBreak = false;
    MenuFlag flag = nullptr;
    MenuHandler run = nullptr;
};

inline constexpr std::size_t kCharacterCount = 14;
extern const std::array<PickerEntry, kCharacterCount> kCharacterMenu;

// The commands shown above the top level, and a line below them, only while
// a sound plays or the alarm rings: stop it, and snooze the alarm, which
// opens a submenu of lengths (SnoozeLengths).
inline constexpr std::size_t kSoundCommandCount = 2;
extern const std::array<MenuEntry, kSoundCommandCount> kSoundMenu;

// The snooze's lengths offered in its submenu: the setting's first, then the
// usual ones, each once.
inline constexpr std::array<int, 4> kSnoozeChoices{5, 10, 15, 30};
std::vector<int> SnoozeLengths(int setting);
// "5分鐘後再響": a snooze of that length, in the submenu and the notification.
std::string SnoozeCaption(int minutes);

// Shown right after the alarm's settings while the alarm is on and has a
// next ring: skips that ring, its tick showing the skip. Its caption names
// the ring (SkipCaption in clock/AlarmTexts.h).
extern const MenuEntry kSkipEntry;

// The desktop submenu, right before close: the clock as a desktop ornament.
// Start at login is a toggle whose tick shows whether its entry is there,
// not a flag; the opacities are a submenu of their own (kOpacities).
inline constexpr std::size_t kDesktopCount = 6;
extern const std::array<MenuEntry, kDesktopCount> kDesktopMenu;
inline constexpr std::array<int, 4> kOpacities{100, 90, 75, 50};
std::string OpacityCaption(int percent);

// The flag an item's tick mirrors and the handler it runs, from any table;
// null where it has none.
MenuFlag FlagOf(MenuItem item);
MenuHandler HandlerOf(MenuItem item);

// Calls f(item, flag) for every entry whose tick mirrors a flag.
template <typename F>
void ForEachTick(F f) {
    for (const MenuEntry& e : kTopLevelMenu)
        if (e.flag) f(e.item, e.flag);
    for (const PickerEntry& e : kCharacterMenu)
        if (e.flag) f(e.item, e.flag);
    for (const MenuEntry& e : kDesktopMenu)
        if (e.flag) f(e.item, e.flag);
}

inline constexpr std::string_view kRandomCharaCaption = "每小時任意改變人物  ";

// The caption of a character submenu entry.
inline std::string_view PickerCaption(MenuItem item) {
    if (const Character* c = CharacterOfItem(item)) return c->caption;
    return kRandomCharaCaption;
}

}  // namespace brontal
