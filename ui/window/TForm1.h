#pragma once
// Names here follow the clock's form convention: components are their kind plus a number (Timer1, PopupMenu1, K3) and
// each handler is component plus event (Timer1Timer, K3Click), so a behaviour is found by its handler's name.
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clock/ClockEngine.h"
#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "clock/Heartbeat.h"
#include "clock/RandomPick.h"
#include "ui/ports/ClockChangeNotice.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/QtOneShotTimer.h"
#include "ui/ports/QtWindowPlacement.h"
#include "ui/window/ClockMenu.h"
#include "ui/window/FramePresenter.h"
#include "ui/window/ScreenChanges.h"

class QDialog;

namespace brontal {

// What the clock window uses of the system; the program passes the real ones.
struct ClockServices {
    WallClock& clock;
    Player& player;
    AlarmNotices& notices;
    FileProbe& files;
    CharaFile& charaFile;
    TextFormats& formats;
    std::string settingsPath;
    // A zoom given for this run (the command line's), in the saved one's place.
    std::optional<int> zoom = std::nullopt;
};

// The clock window: a frameless 140 x 140 window clipped to a circle that
// shows the frames the engine composes, moved with the left button, with the
// context menu on the right button, the Menu key and Shift+F10. Under a zoom
// the window, its circle and its menu are that many times larger, and the
// frame is shown enlarged. It owns the clock's state, its pictures, the timer
// and the menu.
class TForm1 final : public QWidget {
public:
    explicit TForm1(ClockServices services);

    // Creation and destruction: loads the settings and applies them; saves
    // them and closes the player. The program runs each once.
    void FormCreate();
    void FormDestroy();
    // Saves the settings as they are now and goes on; FormDestroy saves them
    // again at the end.
    void saveSettings();
    // Brings the window above the windows that cover it, for a later start
    // of the program; false when it stays where it is, at the bottom.
    bool comeToFront();

    // Menu commands.
    void K2Click() { toggle(MenuItem::K2); }
    void K3Click();
    void K4Click();
    void K18Click() { toggle(MenuItem::K18); }
    void K19Click();
    void K20Click() { toggle(MenuItem::K20); }
    void K21Click();
    void K22Click() { toggle(MenuItem::K22); }
    void Close1Click() { close(); }
    // Stop the sound that plays, snooze the ringing alarm: the menu's items
    // while a sound plays, a click on the clock and the alarm's notification.
    void StopSoundClick();
    void SnoozeClick();

    // Makes the dialog K21 shows, the first time it is asked for; the dialog
    // is a child of this window. Until then no control of it takes memory.
    void setForm2(std::function<QDialog*()> make) { makeForm2_ = std::move(make); }
    QDialog* Form2() const { return Form2_; }

    ClockState& state() { return state_; }
    ClockEngine& engine() { return engine_; }
    ClockMenu& PopupMenu1() { return PopupMenu1_; }
    QtOneShotTimer& Timer1() { return Timer1_; }
    Heartbeat& heartbeat() { return heartbeat_; }
    // The frame the window shows, as composed and as on the window.
    const QImage& shownFrame() const { return presenter_.frame(); }
    const QImage& shownPixels() const { return presenter_.shown(); }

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

private:
    enum class Layer { Normal, Top, Bottom };
    enum class Drag { None, Pending, Own };  // a left press; a drag of our own

    void WMLButtonDown(QMouseEvent* event);
    void openMenu(QPoint where);
    void menuCommand(MenuItem item);
    void toggle(MenuItem item);
    void setTicksFromState();
    void setRoundShape();
    void applyZoom();
    void dropTopmost();
    void applyWindowLayer(Layer layer);

    ClockServices services_;
    ClockState state_;
    FramePictures pictures_;
    FramePresenter presenter_;
    QtWindowPlacement placement_;
    SeededRandom random_{0};
    ClockMenu PopupMenu1_;
    FrameSurfaces surfaces_;
    ClockEngine engine_;
    // A change of the screens may leave the clock where it cannot be reached.
    ScreenChanges screenChanges_{[this] { engine_.BringOntoScreen(); }};
    QtOneShotTimer Timer1_;
    Heartbeat heartbeat_{engine_, services_.clock, Timer1_};
    ClockChangeNotice clockChange_{[this] { heartbeat_.clockWasSet(); }};
    std::function<QDialog*()> makeForm2_;
    QDialog* Form2_ = nullptr;
    Drag drag_ = Drag::None;
    QPoint dragOffset_;  // from the window's corner to the pointer at the press
    QPoint pressedAt_;   // the pointer at the press, on the screen
};

}  // namespace brontal
