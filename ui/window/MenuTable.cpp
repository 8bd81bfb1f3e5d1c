#include "MenuTable.h"

#include "ui/window/TForm1.h"

namespace brontal {

constexpr std::array<MenuEntry, kTopLevelCount> kTopLevelMenu{{
    {MenuItem::K1, EntryKind::Submenu, "改變人物圖案    "},
    {MenuItem::K2, EntryKind::Toggle, "人物圖案顯示在前  ", &ClockState::CharaInFront, &TForm1::K2Click},
    {MenuItem::N1, EntryKind::Separator, "-"},
    {MenuItem::K3, EntryKind::Toggle, "最上層顯示    ", &ClockState::StayOnTop, &TForm1::K3Click},
    {MenuItem::K4, EntryKind::Toggle, "Nelvie模式? ", &ClockState::StayAtBottom, &TForm1::K4Click},
    {MenuItem::N2, EntryKind::Separator, "-"},
    {MenuItem::K19, EntryKind::Toggle, "浮動", &ClockState::Floating, &TForm1::K19Click},
    {MenuItem::K21, EntryKind::Command, "響鬧報時設定      ", nullptr, &TForm1::K21Click},
    {MenuItem::K18, EntryKind::Toggle, "數位時計顯示      ", &ClockState::ShowDigital, &TForm1::K18Click},
    {MenuItem::K20, EntryKind::Toggle, "日期顯示  ", &ClockState::ShowDate, &TForm1::K20Click},
    {MenuItem::Desktop, EntryKind::Submenu, "桌面"},
    {MenuItem::Close1, EntryKind::Command, "關閉  ", nullptr, &TForm1::Close1Click},
}};

constexpr std::array<PickerEntry, kCharacterCount> kCharacterMenu{{
    {MenuItem::K5},
    {MenuItem::K6},
    {MenuItem::K7},
    {MenuItem::K8},
    {MenuItem::K9},
    {MenuItem::K10},
    {MenuItem::K11},
    {MenuItem::K12, true},
    {MenuItem::K13},
    {MenuItem::K14},
    {MenuItem::K15},
    {MenuItem::K17},
    {MenuItem::K16},
    {MenuItem::K22, false, &ClockState::RandomChara, &TForm1::K22Click},
}};

constexpr std::array<MenuEntry, kSoundCommandCount> kSoundMenu{{
    {MenuItem::StopSound, EntryKind::Command, "停止響鬧", nullptr, &TForm1::StopSoundClick},
    {MenuItem::Snooze, EntryKind::Submenu, "稍後再響"},
}};

constexpr std::array<MenuEntry, kDesktopCount> kDesktopMenu{{
    {MenuItem::ClickThrough, EntryKind::Toggle, "點擊穿透（拖曳人物移動）", &ClockState::ClickThrough,
     &TForm1::ClickThroughClick},
    {MenuItem::Taskbar, EntryKind::Toggle, "在工作列顯示", &ClockState::InTaskbar, &TForm1::TaskbarClick},
    {MenuItem::Sticky, EntryKind::Toggle, "在所有工作區顯示", &ClockState::OnEveryWorkspace, &TForm1::StickyClick},
    {MenuItem::Opacity, EntryKind::Submenu, "不透明度"},
    {MenuItem::QuietHours, EntryKind::Command, "報時靜音時段...", nullptr, &TForm1::QuietHoursClick},
    {MenuItem::Autostart, EntryKind::Toggle, "登入時啟動", nullptr, &TForm1::AutostartClick},
}};

std::string OpacityCaption(int percent) { return std::to_string(percent) + "%"; }

constexpr MenuEntry kSkipEntry{MenuItem::SkipNext, EntryKind::Command, "略過下次響鬧", nullptr, &TForm1::SkipNextClick};

std::vector<int> SnoozeLengths(int setting) {
    std::vector<int> lengths{setting};
    for (const int minutes : kSnoozeChoices)
        if (minutes != setting) lengths.push_back(minutes);
    return lengths;
}

std::string SnoozeCaption(int minutes) { return std::to_string(minutes) + "分鐘後再響"; }

namespace {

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
