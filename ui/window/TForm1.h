#pragma once
// Names here follow the clock's form convention: components are their kind plus a number (Timer1, PopupMenu1, K3) and
// each handler is component plus event (Timer1Timer, K3Click), so a behaviour is found by its handler's name. The
// handlers are thin: they call the engine and the parts by their plain names (ClockEngine::Tick, MenuItem::Floating).
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clock/ClockEngine.h"
#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "clock/Heartbeat.h"
#include "ui/ports/QtOneShotTimer.h"
#include "ui/ports/QtWindowPlacement.h"
#include "ui/window/ClockAccessible.h"
#include "ui/window/ClockMenu.h"
#include "ui/window/FramePresenter.h"
#include "ui/window/SettingsKeeper.h"
#include "ui/xcb/XcbBlockedClicks.h"
#include "ui/xcb/XcbDesktopHints.h"

class QDialog;

namespace brontal {

// What the clock window works with. The program's composition root
// (ClockParts) owns these, builds them once the window exists, and hands
// them in; the engine reaches the menu, the placement and the presenter as
// its ports without passing through the window.
struct WindowParts {
    ClockState& state;
    ClockEngine& engine;
    ClockMenu& PopupMenu1;
    QtWindowPlacement& placement;
    FramePresenter& presenter;
    Heartbeat& heartbeat;
    QtOneShotTimer& Timer1;  // the heartbeat's timer
    WallClock& clock;
    Player& player;
    SettingsKeeper& settings;
};

// The clock window: a frameless 140 x 140 window clipped to a circle that
// shows the frames the engine composes, moved with the left button, with the
// context menu on the right button, the Menu key and Shift+F10. Under a zoom
// the window, its circle and its menu are that many times larger, and the
// frame is shown enlarged. It handles its events and menu commands by calling
// the parts it was given. While the alarm rings it stands above the other
// windows, whatever its mode, and a click on it stops the alarm also while a
// dialog or a box is open.
class TForm1 final : public QWidget, public RingingWatch {
public:
    // The window alone: the parts are built on it, after it, and handed in
    // with attach() before FormCreate.
    TForm1();
    void attach(WindowParts parts);

    // Creation and destruction: loads the settings and applies them; saves
    // them and closes the player. The program runs each once.
    void FormCreate();
    void FormDestroy();
    // Brings the window above the windows that cover it, for a later start
    // of the program; false when it stays where it is, at the bottom.
    bool comeToFront();

    // Timer1's event: a tick now, and the next one armed. The heartbeat
    // fires Timer1 by itself; the program runs this once for the first frame.
    void Timer1Timer() { heartbeat_->fire(); }
    // The window system repainted the window: the next tick draws it whole.
    void FormPaint();

    // Menu commands.
    void K2Click() { toggle(MenuItem::CharaInFront); }
    void K3Click();
    void K4Click();
    void K18Click() { toggle(MenuItem::ShowDigital); }
    void K19Click();
    void K20Click() { toggle(MenuItem::ShowDate); }
    void K21Click();
    void K22Click() { toggle(MenuItem::RandomChara); }
    void Close1Click() { close(); }
    // Stop the sound that plays, snooze the ringing alarm: the menu's items
    // while a sound plays, a click on the clock and the alarm's notification.
    void StopSoundClick();
    void SnoozeClick();
    // Skips the alarm's next ring, or takes the skip back.
    void SkipNextClick();
    // The desktop submenu: clicks through the dial but for the figure, in the
    // task bar or not, on every workspace or one, the opacity, the chime's
    // quiet hours, and starting at login.
    void ClickThroughClick();
    void TaskbarClick();
    void StickyClick();
    void setOpacityPercent(int percent);
    void QuietHoursClick();
    void AutostartClick();
    // What a screen reader reads as the window's description: the time and
    // date in the locale's format, and the alarm when it is on.
    QString accessibleDescription() const;

    // The window takes clicks only on the figure while click-through is on
    // and the alarm does not ring, else on its whole circle. Set again
    // whenever the native window, its shape, the zoom or the ring changes.
    void applyInputShape();

    // The alarm's ring begins and ends.
    void ringStarted() override;
    void ringEnded() override;
    // Whether the window is held above the others for the ring.
    bool ringsAbove() const { return ringsAbove_; }

    // Makes the dialog K21 shows, the first time it is asked for; the dialog
    // is a child of this window. Until then no control of it takes memory.
    void setForm2(std::function<QDialog*()> make) { makeForm2_ = std::move(make); }
    // Opens the quiet hours' dialog, modal; made by the caller for each opening.
    void setQuietHoursDialog(std::function<void()> open) { openQuietHours_ = std::move(open); }
    QDialog* Form2() const { return Form2_; }

    // A chosen menu entry runs its handler; a character entry chooses its character.
    void menuCommand(MenuItem item);

    ClockState& state() { return *state_; }
    ClockEngine& engine() { return *engine_; }
    ClockMenu& PopupMenu1() { return *PopupMenu1_; }
    QtOneShotTimer& Timer1() { return *Timer1_; }
    Heartbeat& heartbeat() { return *heartbeat_; }
    // The frame the window shows, as composed and as on the window.
    const QImage& shownFrame() const { return presenter_->frame(); }
    const QImage& shownPixels() const { return presenter_->shown(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Layer { Normal, Top, Bottom };
    // A left press; a drag handed to the window manager; a drag of our own.
    enum class Drag { None, Pending, HandedOver, Own };

    void WMLButtonDown(QMouseEvent* event);
    void endHandedOverDrag();
    void openMenu(QPoint where);
    void toggle(MenuItem item);
    void setTicksFromState();
    void setRoundShape();
    void applyZoom();
    void dropTopmost();
    void applyWindowLayer(Layer layer);
    void applyDesktopHints();
    void liftAbove();

    // The parts, from attach() on.
    ClockState* state_ = nullptr;
    ClockEngine* engine_ = nullptr;
    ClockMenu* PopupMenu1_ = nullptr;
    QtWindowPlacement* placement_ = nullptr;
    FramePresenter* presenter_ = nullptr;
    Heartbeat* heartbeat_ = nullptr;
    QtOneShotTimer* Timer1_ = nullptr;
    WallClock* clock_ = nullptr;
    Player* player_ = nullptr;
    SettingsKeeper* settings_ = nullptr;
    std::function<QDialog*()> makeForm2_;
    std::function<void()> openQuietHours_;
    QDialog* Form2_ = nullptr;
    Drag drag_ = Drag::None;
    QPoint dragOffset_;  // from the window's corner to the pointer at the press
    QPoint pressedAt_;   // the pointer at the press, on the screen
    std::unique_ptr<AccessibleMinutes> accessibleMinutes_;
    std::unique_ptr<XcbWindowManaged> managed_;
    bool ringsAbove_ = false;
    // While the alarm rings: the clicks that a modal window keeps from Qt.
    std::unique_ptr<XcbBlockedClicks> clicksUnderBoxes_;
};

}  // namespace brontal
