#pragma once
// The clock's context menu: the top level and the character submenu built
// from the tables in MenuTable.h, with no shortcuts or accelerator letters.
// It keeps the check marks that the engine and the window set through
// MenuTicks, and reports a chosen item once the menu has closed, from the
// event loop, so that a command (a modal dialog, an error) never runs inside
// the menu's own event handling. The menu and its submenus keep their native
// windows from one opening to the next (see eventFilter).
#include <QMenu>
#include <array>
#include <functional>

#include "clock/EnginePorts.h"
#include "ui/window/CharacterPicker.h"
#include "ui/window/MenuTable.h"
#include "ui/window/MenuTickStyle.h"

class QWidgetAction;

namespace brontal {

class ClockMenu final : public QMenu, public MenuTicks {
public:
    explicit ClockMenu(QWidget* parent = nullptr);

    void setChecked(MenuItem item, bool checked) override;
    bool isChecked(MenuItem item) const;

    // The top-level action of an item, none for the character submenu's items.
    QAction* action(MenuItem item) const;
    QMenu& characterMenu() { return *characterMenu_; }
    CharacterPicker& picker() { return *picker_; }

    // Shows the sound's commands at the top (snooze only for the alarm, its
    // submenu offering snoozeMinutes first), or hides them, so that the menu
    // is then exactly the clock's own.
    void showSoundCommands(bool playing, bool alarm, int snoozeMinutes = 5);
    // Shows the item that skips the alarm's next ring with its caption and
    // tick, or hides it (an empty caption).
    void showSkip(const std::string& caption, bool skipped);
    QMenu& snoozeMenu() { return *snoozeMenu_; }
    QMenu& desktopMenu() { return *desktopMenu_; }
    QMenu& opacityMenu() { return *opacityMenu_; }
    // Ticks the opacity of that percent, none when it is not one of kOpacities.
    void showOpacity(int percent);

    // The menu, its submenu and their texts `zoom` times their size.
    void setZoom(int zoom);
    // Before the menu opens: at the zoom set, or, where the menu or its
    // submenu would not fit into `available` (or would take two columns),
    // at the largest zoom that fits.
    void fitZoomTo(const QRect& available);
    int shownZoom() const { return shownZoom_; }

    // Called with every chosen item, after the menu has closed.
    std::function<void(MenuItem)> onChosen;
    // Called with the snooze's length chosen in its submenu, likewise.
    std::function<void(int)> onSnooze;
    // Called with the opacity chosen in its submenu, in percent, likewise.
    std::function<void(int)> onOpacity;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chosen(MenuItem item);
    void later(std::function<void()> run);
    QAction* addEntry(QMenu& menu, const MenuEntry& entry);
    void zoomTo(int zoom);
    bool fitsInto(const QRect& available);

    MenuTickStyle* style_;     // child of this menu
    QMenu* characterMenu_;     // child of this menu
    CharacterPicker* picker_;  // owned by its action in characterMenu_
    std::array<QAction*, kTopLevelCount> actions_{};
    std::array<QAction*, kSoundCommandCount> soundActions_{};
    QAction* soundSeparator_ = nullptr;
    QMenu* snoozeMenu_;  // child of this menu
    QMenu* desktopMenu_;  // child of this menu
    QMenu* opacityMenu_;  // child of this menu
    std::array<QAction*, kDesktopCount> desktopActions_{};
    std::array<QAction*, kOpacities.size()> opacityActions_{};
    // The snooze's lengths, made once: the setting's own and the usual ones.
    std::array<QAction*, kSnoozeChoices.size() + 1> snoozeActions_{};
    QAction* skipAction_ = nullptr;
    bool openedByKeyboard_ = false;
    int zoom_ = 1;       // as set
    int shownZoom_ = 1;  // as fitted to the screen
};

}  // namespace brontal
