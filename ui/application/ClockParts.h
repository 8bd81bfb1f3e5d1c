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

class ClockParts final {
public:
    // Builds and wires the parts and starts the heartbeat; the window is
    // created (FormCreate) and shown by the caller.
    explicit ClockParts(ClockServices services);
    ClockParts(const ClockParts&) = delete;
    ClockParts& operator=(const ClockParts&) = delete;

    TForm1& Form1() { return Form1_; }
    ClockEngine& engine() { return engine_; }
    Heartbeat& heartbeat() { return heartbeat_; }
    // The current character's figure alone, for the alarm's notification.
    QImage figurePicture() const { return FigurePicture(pictures_, state_.Chara); }
    RingingLook& ringingLook() { return ringingLook_; }

private:
    ClockServices services_;
    ClockState state_;
    FramePictures pictures_;
    SeededRandom random_{0};
    // The window comes before the parts made on it (the presenter, the
    // placement, the menu), and is handed them all by reference.
    TForm1 Form1_;
    FramePresenter presenter_;
    RingingLook ringingLook_;  // the face while the alarm rings
    QtWindowPlacement placement_;
    ClockMenu PopupMenu1_;
    FrameSurfaces surfaces_;
    RingingWatches ringing_;
    NeverQuiet neverQuiet_;
    ClockEngine engine_;
    QtOneShotTimer Timer1_;
    Heartbeat heartbeat_;
    // A change of the screens may leave the clock where it cannot be reached.
    ScreenChanges screenChanges_;
    ClockChangeNotice clockChange_;
};

}  // namespace brontal
