#include "MenuTable.h"

#include "ui/window/TForm1.h"

namespace brontal {

constexpr std::array<MenuEntry, kTopLevelCount> kTopLevelMenu{{
    {"K1", MenuItem::Characters, EntryKind::Submenu, "改變人物圖案    "},
    {"K2", MenuItem::CharaInFront, EntryKind::Toggle, "人物圖案顯示在前  ", &ClockState::CharaInFront,
     &TForm1::K2Click},
    {"N1", MenuItem::Separator1, EntryKind::Separator, "-"},
    {"K3", MenuItem::StayOnTop, EntryKind::Toggle, "最上層顯示    ", &ClockState::StayOnTop, &TForm1::K3Click},
    {"K4", MenuItem::StayAtBottom, EntryKind::Toggle, "Nelvie模式? ", &ClockState::StayAtBottom, &TForm1::K4Click},
    {"N2", MenuItem::Separator2, EntryKind::Separator, "-"},
    {"K19", MenuItem::Floating, EntryKind::Toggle, "浮動", &ClockState::Floating, &TForm1::K19Click},
    {"K21", MenuItem::AlarmSettings, EntryKind::Command, "響鬧報時設定      ", nullptr, &TForm1::K21Click},
    {"K18", MenuItem::ShowDigital, EntryKind::Toggle, "數位時計顯示      ", &ClockState::ShowDigital,
     &TForm1::K18Click},
    {"K20", MenuItem::ShowDate, EntryKind::Toggle, "日期顯示  ", &ClockState::ShowDate, &TForm1::K20Click},
    {"Desktop", MenuItem::Desktop, EntryKind::Submenu, "桌面"},
    {"Close1", MenuItem::Close, EntryKind::Command, "關閉  ", nullptr, &TForm1::Close1Click},
}};

constexpr std::array<PickerEntry, kCharacterCount> kCharacterMenu{{
    {"K5", MenuItem::Aurisel},
    {"K6", MenuItem::Brenvia},
    {"K7", MenuItem::Calyndra},
    {"K8", MenuItem::Dovessa},
    {"K9", MenuItem::Elmarin},
    {"K10", MenuItem::Faylith},
    {"K11", MenuItem::Gwenora},
    {"K12", MenuItem::Hestrel, true},
    {"K13", MenuItem::Ilvane},
    {"K14", MenuItem::Jorelle},
    {"K15", MenuItem::Kestria},
    {"K17", MenuItem::Lunavel},
    {"K16", MenuItem::Mavrelle},
    {"K22", MenuItem::RandomChara, false, &ClockState::RandomChara, &TForm1::K22Click},
}};

constexpr std::array<MenuEntry, kSoundCommandCount> kSoundMenu{{
    {"StopSound", MenuItem::StopSound, EntryKind::Command, "停止響鬧", nullptr, &TForm1::StopSoundClick},
    {"Snooze", MenuItem::Snooze, EntryKind::Submenu, "稍後再響"},
}};

constexpr std::array<MenuEntry, kDesktopCount> kDesktopMenu{{
    {"ClickThrough", MenuItem::ClickThrough, EntryKind::Toggle, "點擊穿透（拖曳人物移動）", &ClockState::ClickThrough,
     &TForm1::ClickThroughClick},
    {"Taskbar", MenuItem::Taskbar, EntryKind::Toggle, "在工作列顯示", &ClockState::InTaskbar, &TForm1::TaskbarClick},
    {"Sticky", MenuItem::Sticky, EntryKind::Toggle, "在所有工作區顯示", &ClockState::OnEveryWorkspace,
     &TForm1::StickyClick},
    {"Opacity", MenuItem::Opacity, EntryKind::Submenu, "不透明度"},
    {"QuietHours", MenuItem::QuietHours, EntryKind::Command, "報時靜音時段...", nullptr, &TForm1::QuietHoursClick},
    {"Autostart", MenuItem::Autostart, EntryKind::Toggle, "登入時啟動", nullptr, &TForm1::AutostartClick},
}};

std::string OpacityCaption(int percent) { return std::to_string(percent) + "%"; }

constexpr MenuEntry kSkipEntry = {"SkipNext", MenuItem::SkipNext,    EntryKind::Command, "略過下次響鬧",
                                  nullptr,    &TForm1::SkipNextClick};

std::vector<int> SnoozeLengths(int setting) {
    std::vector<int> lengths{setting};
    for (const int minutes : kSnoozeChoices)
        if (minutes != setting) lengths.push_back(minutes);
    return lengths;
}

std::string SnoozeCaption(int minutes) { return std::to_string(minutes) + "分鐘後再響"; }

namespace {

// The pointer leads into a table of static storage, so it stays valid after the call.
template <typename Entry, std::size_t N>
const Entry* Find(const std::array<Entry, N>& table, MenuItem item) {
    for (const Entry& e : table)
        if (e.item == item) return &e;
    return nullptr;
}

}  // namespace

MenuFlag FlagOf(MenuItem item) {
    if (const MenuEntry* e = Find(kTopLevelMenu, item)) return e->flag;
    if (const MenuEntry* e = Find(kDesktopMenu, item)) return e->flag;
    if (const PickerEntry* e = Find(kCharacterMenu, item)) return e->flag;
    return nullptr;
}

MenuHandler HandlerOf(MenuItem item) {
    if (const MenuEntry* e = Find(kTopLevelMenu, item)) return e->run;
    if (const MenuEntry* e = Find(kSoundMenu, item)) return e->run;
    if (const MenuEntry* e = Find(kDesktopMenu, item)) return e->run;
    if (item == kSkipEntry.item) return kSkipEntry.run;
    if (const PickerEntry* e = Find(kCharacterMenu, item)) return e->run;
    return nullptr;
}

}  // namespace brontal
