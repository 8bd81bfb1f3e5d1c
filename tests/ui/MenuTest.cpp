#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QWidgetAction>

#include "WindowRig.h"

namespace brontal {
namespace {

using test::Settle;
using test::WindowRig;

constexpr MenuItem kCharacterItems[] = {MenuItem::Aurisel, MenuItem::Brenvia, MenuItem::Calyndra, MenuItem::Dovessa,
                                        MenuItem::Elmarin, MenuItem::Faylith, MenuItem::Gwenora,  MenuItem::Hestrel,
                                        MenuItem::Ilvane,  MenuItem::Jorelle, MenuItem::Kestria,  MenuItem::Mavrelle,
                                        MenuItem::Lunavel};

// Returns a list rather than the first hit, so a comparison with a one-element vector fails both
// when no character is ticked and when two are.
std::vector<MenuItem> TickedCharacters(ClockMenu& menu) {
    std::vector<MenuItem> ticked;
    for (const MenuItem item : kCharacterItems)
        if (menu.isChecked(item)) ticked.push_back(item);
    return ticked;
}

// Delivers the event before returning, which is why it can live on the stack. A release reports no
// button as still held, as Qt does for a real one; a move sent with NoButton is a plain hover.
void Send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Sends the press without a release, so what a key does must happen on the press.
void Key(QWidget& widget, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(ClockMenu, CaptionsSeparatorsAndNoShortcutsInDisplayOrder) {
    ClockMenu menu;
    const char* const expected[] = {
        "改變人物圖案    ",   "人物圖案顯示在前  ", nullptr,      "最上層顯示    ", "Nelvie模式? ", nullptr, "浮動",
        "響鬧報時設定      ", "數位時計顯示      ", "日期顯示  ", "桌面", "關閉  "};
    // Each action goes by its component's name, which the window's handlers are named after.
    const char* const names[] = {"K1", "K2", "N1", "K3", "K4", "N2", "K19", "K21", "K18", "K20", "Desktop", "Close1"};
    QList<QAction*> actions;
    for (QAction* action : menu.actions())
        if (action->isVisible()) actions.push_back(action);
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)))
        << "nothing plays: the menu is the clock's own";
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->isSeparator(), expected[i] == nullptr);
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(names[i]));
        if (expected[i] != nullptr) {
            EXPECT_EQ(actions[i]->text(), QString::fromUtf8(expected[i]));
        }
        EXPECT_TRUE(actions[i]->shortcut().isEmpty());
        EXPECT_FALSE(actions[i]->text().contains(QLatin1Char('&')));
        EXPECT_FALSE(actions[i]->text().contains(QLatin1Char('\t')));
        EXPECT_TRUE(actions[i]->isEnabled());
    }
    EXPECT_EQ(actions[0]->menu(), &menu.characterMenu());
    for (const MenuItem toggle : {MenuItem::CharaInFront, MenuItem::StayOnTop, MenuItem::StayAtBottom,
                                  MenuItem::Floating, MenuItem::ShowDigital, MenuItem::ShowDate})
        EXPECT_TRUE(menu.action(toggle)->isCheckable());
    for (const MenuItem command : {MenuItem::AlarmSettings, MenuItem::Close})
        EXPECT_FALSE(menu.action(command)->isCheckable());
}

TEST(ClockMenu, WhileASoundPlaysStopAndSnoozeStandAtTheTop) {
    ClockMenu menu;
    struct Row {
        const char* name;
        bool playing, alarm;
        bool snoozeEnabled;
    };
    for (const Row& row : {Row{"the alarm rings", true, true, true}, Row{"the chime sounds", true, false, false}}) {
        SCOPED_TRACE(row.name);
        menu.showSoundCommands(row.playing, row.alarm);
        QList<QAction*> shown;
        for (QAction* action : menu.actions())
            if (action->isVisible()) shown.push_back(action);
        ASSERT_EQ(shown.size(), 15);
        EXPECT_EQ(shown[0], menu.action(MenuItem::StopSound));
        EXPECT_EQ(shown[0]->text(), QString::fromUtf8("停止響鬧"));
        EXPECT_TRUE(shown[0]->isEnabled());
        EXPECT_EQ(shown[1], menu.action(MenuItem::Snooze));
        EXPECT_EQ(shown[1]->text(), QString::fromUtf8("稍後再響"));
        EXPECT_EQ(shown[1]->menu(), &menu.snoozeMenu());
        EXPECT_EQ(shown[1]->isEnabled(), row.snoozeEnabled);
        EXPECT_TRUE(shown[2]->isSeparator());
        EXPECT_EQ(shown[3]->menu(), &menu.characterMenu());
    }
    menu.showSoundCommands(false, false);
    for (const MenuItem item : {MenuItem::StopSound, MenuItem::Snooze}) EXPECT_FALSE(menu.action(item)->isVisible());
}

TEST(ClockMenu, TheSnoozeOffersTheSettingsLengthFirst) {
    struct Row {
        int setting;
        QStringList captions;
    };
    const Row rows[] = {
        {5, {"5分鐘後再響", "10分鐘後再響", "15分鐘後再響", "30分鐘後再響"}},
        {15, {"15分鐘後再響", "5分鐘後再響", "10分鐘後再響", "30分鐘後再響"}},
        {7, {"7分鐘後再響", "5分鐘後再響", "10分鐘後再響", "15分鐘後再響", "30分鐘後再響"}},
    };
    // One menu for all rows: a ring opens it again and again, and a setting
    // changed in between relabels the same actions.
    ClockMenu menu;
    const QList<QAction*> made = menu.snoozeMenu().actions();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        std::vector<int> snoozed;
        menu.onSnooze = [&](int minutes) { snoozed.push_back(minutes); };
        menu.showSoundCommands(true, true, row.setting);
        QStringList captions;
        QList<QAction*> shown;
        for (QAction* action : menu.snoozeMenu().actions())
            if (action->isVisible()) {
                captions << action->text();
                shown << action;
            }
        EXPECT_EQ(captions, row.captions);
        EXPECT_EQ(menu.snoozeMenu().actions(), made) << "no action made anew";
        shown.front()->trigger();
        shown.back()->trigger();
        EXPECT_TRUE(snoozed.empty()) << "once the menu has closed";
        QCoreApplication::processEvents();
        EXPECT_EQ(snoozed, (std::vector<int>{row.setting, 30}));
    }
}

// Qt closes a menu when it goes (Escape, a click elsewhere, a chosen item),
// and a closed window loses its native window: each opening would make a new
// one, and Xlib keeps a little for each until its next round trip.
TEST(ClockMenu, ClosedMenusAreHiddenAndKeepTheirNativeWindows) {
    ClockMenu menu;
    menu.showSoundCommands(true, true);
    for (QMenu* shown : {static_cast<QMenu*>(&menu), &menu.characterMenu(), &menu.snoozeMenu()}) {
        SCOPED_TRACE(shown == &menu ? "menu" : shown == &menu.characterMenu() ? "characters" : "snooze");
        int hidden = 0;
        QObject::connect(shown, &QMenu::aboutToHide, [&] { ++hidden; });
        shown->popup(QPoint(10, 10));
        ASSERT_NE(shown->windowHandle(), nullptr);
        const WId native = shown->windowHandle()->winId();
        for (int opening = 0; opening < 3; ++opening) {
            shown->close();
            EXPECT_FALSE(shown->isVisible());
            EXPECT_EQ(hidden, opening + 1);
            shown->popup(QPoint(10 + opening, 10));
            EXPECT_TRUE(shown->isVisible());
            ASSERT_NE(shown->windowHandle(), nullptr);
            EXPECT_EQ(shown->windowHandle()->winId(), native);
        }
        shown->hide();
    }
}

TEST(ClockMenu, TheDesktopSubmenuBeforeClose) {
    ClockMenu menu;
    std::vector<MenuItem> chosen;
    std::vector<int> opacities;
    menu.onChosen = [&](MenuItem item) { chosen.push_back(item); };
    menu.onOpacity = [&](int percent) { opacities.push_back(percent); };
    const QList<QAction*> top = menu.actions();
    EXPECT_EQ(top.indexOf(menu.desktopMenu().menuAction()), top.indexOf(menu.action(MenuItem::Close)) - 1);
    QStringList captions;
    for (QAction* action : menu.desktopMenu().actions()) captions << action->text();
    EXPECT_EQ(captions, (QStringList{"點擊穿透（拖曳人物移動）", "在工作列顯示", "在所有工作區顯示", "不透明度",
                                     "報時靜音時段...", "登入時啟動"}));
    for (const MenuItem item : {MenuItem::ClickThrough, MenuItem::Taskbar, MenuItem::Sticky, MenuItem::Autostart}) {
        SCOPED_TRACE(static_cast<int>(item));
        QAction* action = menu.action(item);
        ASSERT_TRUE(action->isCheckable());
        menu.setChecked(item, true);
        EXPECT_TRUE(menu.isChecked(item));
        action->trigger();
        EXPECT_TRUE(action->isChecked()) << "the tick follows the state, not the click";
    }
    menu.action(MenuItem::QuietHours)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, (std::vector<MenuItem>{MenuItem::ClickThrough, MenuItem::Taskbar, MenuItem::Sticky,
                                             MenuItem::Autostart, MenuItem::QuietHours}));

    QStringList percents;
    for (QAction* action : menu.opacityMenu().actions()) percents << action->text();
    EXPECT_EQ(percents, (QStringList{"100%", "90%", "75%", "50%"}));
    menu.showOpacity(75);
    for (QAction* action : menu.opacityMenu().actions()) EXPECT_EQ(action->isChecked(), action->text() == "75%");
    menu.opacityMenu().actions()[3]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(opacities, std::vector<int>{50});
}

TEST(ClockMenu, TheSkipStandsAfterTheAlarmsSettings) {
    ClockMenu menu;
    std::vector<MenuItem> chosen;
    menu.onChosen = [&](MenuItem item) { chosen.push_back(item); };
    QAction* skip = menu.action(MenuItem::SkipNext);
    EXPECT_FALSE(skip->isVisible()) << "not while the alarm is off";
    menu.showSkip("略過下次響鬧（週二 07:00）", true);
    const QList<QAction*> actions = menu.actions();
    EXPECT_EQ(actions.indexOf(skip), actions.indexOf(menu.action(MenuItem::AlarmSettings)) + 1);
    EXPECT_TRUE(skip->isVisible());
    EXPECT_EQ(skip->text(), QString::fromUtf8("略過下次響鬧（週二 07:00）"));
    EXPECT_TRUE(skip->isChecked());
    skip->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<MenuItem>{MenuItem::SkipNext});
    EXPECT_TRUE(skip->isChecked()) << "the tick follows the skip, not the click";
    menu.showSkip("", false);
    EXPECT_FALSE(skip->isVisible());
}

TEST(ClockMenu, CharacterSubmenuHasTwoColumnsFromHestrel) {
    ClockMenu menu;
    ASSERT_EQ(menu.characterMenu().actions().size(), 1);
    const char* const captions[] = {
        "Aurisel", "Brenvia", "Calyndra", "Dovessa", "Elmarin",   "Faylith",  "Gwenora",
        "Hestrel", "Ilvane",  "Jorelle",  "Kestria", "Lunavel  ", "Mavrelle", "每小時任意改變人物  "};
    const MenuItem items[] = {MenuItem::Aurisel,  MenuItem::Brenvia,    MenuItem::Calyndra, MenuItem::Dovessa,
                              MenuItem::Elmarin,  MenuItem::Faylith,    MenuItem::Gwenora,  MenuItem::Hestrel,
                              MenuItem::Ilvane,   MenuItem::Jorelle,    MenuItem::Kestria,  MenuItem::Lunavel,
                              MenuItem::Mavrelle, MenuItem::RandomChara};
    CharacterPicker& picker = menu.picker();
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(kCharacterMenu[i].item, items[i]);
        EXPECT_EQ(PickerCaption(items[i]), captions[i]);
        const QRect r = picker.entryRect(i);
        const bool second = i >= 7;
        EXPECT_EQ(r.left() > picker.dividerX(), second);
        EXPECT_EQ(r.top(),
                  picker.entryRect(second ? 7 : 0).top() + r.height() * static_cast<int>(i - (second ? 7 : 0)));
    }
    EXPECT_GT(picker.dividerX(), picker.entryRect(6).right());
    EXPECT_LT(picker.dividerX(), picker.entryRect(7).left());

    // The line between the columns is drawn.
    picker.resize(picker.sizeHint());
    const QImage image = picker.grab().toImage();
    const QColor background = image.pixelColor(picker.dividerX() - 3, image.height() / 2);
    EXPECT_NE(image.pixelColor(picker.dividerX(), image.height() / 2), background);
}

// Under a zoom the menu and the character picker are that many times larger,
// with room for every caption: the style draws the check column in
// proportion to an item's height.
TEST(ClockMenu, ZoomEnlargesTheMenuAndThePicker) {
    ClockMenu plain;
    // Within the screen of the offscreen platform, where a taller menu would take two columns.
    for (const int zoom : {2, 3}) {
        SCOPED_TRACE(zoom);
        ClockMenu zoomed;
        zoomed.setZoom(zoom);
        // Menu and picker are each measured against their own unzoomed size. The margin allows for
        // parts that do not scale exactly: a width of 100 under zoom 2 may come out anywhere from
        // 180 to 230.
        for (const auto& [size, base] : {std::pair{zoomed.sizeHint(), plain.sizeHint()},
                                         std::pair{zoomed.picker().sizeHint(), plain.picker().sizeHint()}}) {
            EXPECT_GE(size.width(), base.width() * zoom * 0.9);
            EXPECT_LE(size.width(), base.width() * zoom * 1.15);
            EXPECT_GE(size.height(), base.height() * zoom * 0.9);
            EXPECT_LE(size.height(), base.height() * zoom * 1.15);
        }
    }
}

// A zoom at which the menu or its character submenu would not fit the
// screen, or at which the menu would take two columns, falls to the largest
// at which both fit, and comes back up on a screen with room.
TEST(ClockMenu, ZoomThatWouldNotFitTheScreenFallsToTheLargestThatDoes) {
    ClockMenu plain;
    const QSize base = plain.sizeHint();
    const struct {
        int zoom;
        QRect available;
        int shown;
    } rows[] = {
        {4, {0, 0, 1280, 800}, 3},  // two columns at 4
        {3, {0, 0, 1280, 800}, 3},  // as set
        {2, {0, 0, 1280, 800}, 2},  // as set
        {1, {0, 0, 1280, 800}, 1},  // as set
        {4, {0, 0, 800, 800}, 2},   // the submenu is wider than 800 at 3
        {4, {0, 0, 300, 300}, 1},   // too small even at 1: as small as it gets
        {4, {0, 0, 1280, 800}, 3},  // back up from 1
    };
    ClockMenu menu;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.zoom << " in " << row.available.width() << "x"
                                        << row.available.height());
        menu.setZoom(row.zoom);
        menu.fitZoomTo(row.available);
        EXPECT_EQ(menu.shownZoom(), row.shown);
        const QSize size = menu.sizeHint();
        EXPECT_LE(size.width(), base.width() * row.shown * 1.15) << "one column";
        if (row.shown > 1) {
            EXPECT_LE(size.height(), row.available.height());
            EXPECT_LE(menu.characterMenu().sizeHint().width(), row.available.width());
        }
    }
}

TEST(ClockMenu, LoadedSettingsSetTheTicks) {
    WindowRig rig;
    rig.writeSettings("Top=1\nBottom=1\nCharaTop=1\nDate=1\nRandom=1\nChara=11\nTime=10\n");
    rig.create();
    ClockMenu& menu = rig.form.PopupMenu1();
    const std::pair<MenuItem, bool> expected[] = {{MenuItem::CharaInFront, true},  {MenuItem::StayOnTop, true},
                                                  {MenuItem::StayAtBottom, false}, {MenuItem::ShowDigital, false},
                                                  {MenuItem::Floating, false},     {MenuItem::ShowDate, true},
                                                  {MenuItem::RandomChara, true}};
    for (const auto& [item, on] : expected) EXPECT_EQ(menu.isChecked(item), on) << static_cast<int>(item);
    EXPECT_EQ(TickedCharacters(menu), std::vector<MenuItem>{MenuItem::Hestrel}) << "saved hour is the current one";
    EXPECT_EQ(rig.form.state().StayOnTop, 1);
    EXPECT_EQ(rig.form.state().StayAtBottom, 0);
    EXPECT_TRUE(rig.form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(ClockMenu, PlainTogglesFlipFlagAndTickAndBackAgain) {
    struct Case {
        MenuItem item;
        Flag ClockState::*flag;
    };
    const Case cases[] = {{MenuItem::CharaInFront, &ClockState::CharaInFront},
                          {MenuItem::ShowDigital, &ClockState::ShowDigital},
                          {MenuItem::ShowDate, &ClockState::ShowDate},
                          {MenuItem::RandomChara, &ClockState::RandomChara}};
    WindowRig rig;
    rig.create();
    ClockMenu& menu = rig.form.PopupMenu1();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        if (c.item == MenuItem::RandomChara) {
            // K22 lives in the character submenu, as its last entry.
            Send(menu.picker(), QEvent::MouseButtonRelease, menu.picker().entryRect(13).center(), Qt::LeftButton);
        } else {
            menu.action(c.item)->trigger();
        }
        Settle();
        EXPECT_EQ(rig.form.state().*c.flag, 1);
        EXPECT_TRUE(menu.isChecked(c.item));
        if (c.item == MenuItem::RandomChara)
            Send(menu.picker(), QEvent::MouseButtonRelease, menu.picker().entryRect(13).center(), Qt::LeftButton);
        else
            menu.action(c.item)->trigger();
        Settle();
        EXPECT_EQ(rig.form.state().*c.flag, 0);
        EXPECT_FALSE(menu.isChecked(c.item));
    }
}

TEST(ClockMenu, StayOnTopAndAtBottomExcludeEachOther) {
    WindowRig rig;
    rig.create();
    ClockMenu& menu = rig.form.PopupMenu1();
    auto choose = [&](MenuItem item) {
        menu.action(item)->trigger();
        Settle();
        return std::pair(menu.isChecked(MenuItem::StayOnTop), menu.isChecked(MenuItem::StayAtBottom));
    };
    EXPECT_EQ(choose(MenuItem::StayAtBottom), std::pair(false, true));
    EXPECT_TRUE(rig.form.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_EQ(choose(MenuItem::StayOnTop), std::pair(true, false)) << "straight from the bottom to the top";
    EXPECT_TRUE(rig.form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(rig.form.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_EQ(choose(MenuItem::StayAtBottom), std::pair(false, true));
    EXPECT_EQ(choose(MenuItem::StayAtBottom), std::pair(false, false));
    EXPECT_EQ(choose(MenuItem::StayOnTop), std::pair(true, false));
    EXPECT_EQ(choose(MenuItem::StayOnTop), std::pair(false, false));
    const Qt::WindowFlags layers = Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint;
    EXPECT_FALSE(rig.form.windowFlags() & layers);
    EXPECT_EQ(rig.form.state().StayOnTop, 0);
    EXPECT_EQ(rig.form.state().StayAtBottom, 0);
}

TEST(ClockMenu, ExactlyOneCharacterTickedByMouseAndByKeyboard) {
    WindowRig rig;
    rig.create();
    ClockMenu& menu = rig.form.PopupMenu1();
    CharacterPicker& picker = menu.picker();
    EXPECT_EQ(TickedCharacters(menu), std::vector<MenuItem>{MenuItem::Aurisel});
    for (std::size_t entry = 0; entry < kCharaCount; ++entry) {
        const MenuItem item = kCharacterMenu[entry].item;
        SCOPED_TRACE(static_cast<int>(item));
        for (int again = 0; again < 2; ++again) {
            const std::size_t writes = rig.charaFile.written.size();
            Send(picker, QEvent::MouseMove, picker.entryRect(entry).center(), Qt::NoButton);
            EXPECT_EQ(picker.highlighted(), static_cast<int>(entry));
            Send(picker, QEvent::MouseButtonRelease, picker.entryRect(entry).center(), Qt::LeftButton);
            Settle();
            EXPECT_EQ(rig.form.state().Chara, CharacterOfItem(item)->index);
            EXPECT_EQ(TickedCharacters(menu), std::vector<MenuItem>{item});
            EXPECT_EQ(rig.charaFile.written.size(), writes + 1) << "each choice publishes, also the same again";
        }
    }

    // Keyboard: down the first column, across to the second, and choose.
    picker.setHighlighted(-1);
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}) Key(picker, key);
    EXPECT_EQ(picker.highlighted(), 8) << "from Calyndra across to Jorelle and up to Ilvane";
    Key(picker, Qt::Key_Return);
    Settle();
    EXPECT_EQ(rig.form.state().Chara, 4);
    EXPECT_EQ(TickedCharacters(menu), std::vector<MenuItem>{MenuItem::Ilvane});
    Key(picker, Qt::Key_Up);
    Key(picker, Qt::Key_Up);
    EXPECT_EQ(picker.highlighted(), 13) << "up from the top wraps to the column's end";
}

}  // namespace
}  // namespace brontal
