#pragma once
// An engine over surfaces of a test's own, every other port a fake: for the
// rigs that hold the frames the engine composes band by band against whole
// frames, on painted surfaces or on the program's own pictures and presenter.
#include "clock/ClockEngine.h"
#include "tests/support/Fakes.h"
#include "tests/support/StyledFormats.h"

namespace brontal::test {

struct EngineOver {
    // The surfaces must outlive the engine.
    explicit EngineOver(FrameSurfaces& surfaces)
        : engine{state,
                 {clock, place, player, notices, ringing, doNotDisturb, ticks, files, charaFile, random, formats,
                  surfaces}} {
        InitialiseClockState(state, kClientWidth, kClientHeight, 0);
    }

    FakeClock clock;
    FakeWindow place;
    FakePlayer player;
    FakeNotices notices;
    FakeRinging ringing;
    FakeDoNotDisturb doNotDisturb;
    FakeTicks ticks;
    FakeFiles files;
    FakeCharaFile charaFile;
    ScriptedRandom random{{}, true};
    StyledFormats formats;
    ClockState state;
    ClockEngine engine;  // last: it is made over all of the above
};

}  // namespace brontal::test
