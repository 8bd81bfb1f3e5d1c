#pragma once
// The clock window and the parts it works with, built over the services it is
// given and wired together here, in one place: the engine with its ports (the
// menu's ticks, the window's place, the frame's presenter), the heartbeat and
// its timer, the watches on the screens and on the system clock, and the
// alarm dialog's maker. The program builds one over the real services
// (ClockProgram.h), the window's tests over fakes.
#include <optional>
#include <string>

#include "clock/ClockEngine.h"
#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "clock/Heartbeat.h"
#include "clock/RandomPick.h"
#include "clock/RingingWatches.h"
#include "ui/ports/ClockChangeNotice.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/QtOneShotTimer.h"
#include "ui/ports/QtWindowPlacement.h"
#include "ui/window/ClockMenu.h"
#include "ui/window/FramePresenter.h"
#include "ui/window/RingingLook.h"
#include "ui/window/ScreenChanges.h"
#include "ui/window/SettingsKeeper.h"
#include "ui/window/TForm1.h"

namespace brontal {

// What the clock uses of the system; the program passes the real ones.
struct ClockServices {
    WallClock& clock;
    Player& player;
    AlarmNotices& notices;
    FileProbe& files;
    CharaFile& charaFile;
    TextFormats& formats;
    // What keeps the screen and the machine awake while the alarm rings, if anything.
    RingingWatch* awake;
    std::string settingsPath;
    // A zoom given for this run (the command line's), in the saved one's place.
    std::optional<int> zoom = std::nullopt;
    // Whether the desktop asks for quiet; never, when none is given.
    DoNotDisturb* doNotDisturb = nullptr;
};

// A desktop that never asks for quiet.
class NeverQuiet final : public DoNotDisturb {
public:
    void ask(std::function<void(bool quiet)> answer) override { answer(false); }
};

// The parts stand on three floors, each built before the next: the ground
// (the services, the clock's state, its pictures, the random pick and the
// window), the window's parts (the presenter and the ringing face on the
// window, its placement, its menu, the ringing watches and the heartbeat's
// timer), and the engine with what works through it (ClockParts). A part is
// built from the floors below its own and may use them as it is built (the
// presenter sets up the window, the menu takes it as its parent); of its own
// floor it may only keep a part of the very same type for later (the ringing
// face its presenter, the heartbeat its engine). So no order of the members
// within a floor can hand a part something not built yet.
class ClockGround {
protected:
    explicit ClockGround(ClockServices services) : services_(std::move(services)) {}

    ClockServices services_;
    ClockState state_;
    FramePictures pictures_;
    SeededRandom random_{0};
    TForm1 Form1_;
};

class WindowPorts : protected ClockGround {
protected:
    explicit WindowPorts(ClockServices services);

    FramePresenter presenter_;
    RingingLook ringingLook_;  // the face while the alarm rings
    QtWindowPlacement placement_;
    ClockMenu PopupMenu1_;
    RingingWatches ringing_;
    NeverQuiet neverQuiet_;
    QtOneShotTimer Timer1_;
};

class ClockParts final : private WindowPorts {
public:
    // Builds and wires the parts, hands the window its parts and starts the
    // heartbeat; the window is created (FormCreate) and shown by the caller.
    explicit ClockParts(ClockServices services);
    ClockParts(const ClockParts&) = delete;
    ClockParts& operator=(const ClockParts&) = delete;

    TForm1& Form1() { return Form1_; }
    ClockEngine& engine() { return engine_; }
    Heartbeat& heartbeat() { return heartbeat_; }
    // The settings file: loaded by the window's creation, saved at its end
    // and whenever the desktop session asks.
    SettingsKeeper& settings() { return settings_; }
    // The current character's figure alone, for the alarm's notification.
    QImage figurePicture() const { return FigurePicture(pictures_, state_.Chara); }
    RingingLook& ringingLook() { return ringingLook_; }

private:
    FrameSurfaces surfaces_;
    ClockEngine engine_;
    Heartbeat heartbeat_;
    SettingsKeeper settings_;
    // A change of the screens may leave the clock where it cannot be reached.
    ScreenChanges screenChanges_;
    ClockChangeNotice clockChange_;
};

}  // namespace brontal
