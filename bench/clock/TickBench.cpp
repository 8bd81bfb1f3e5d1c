// The tick that runs twenty times a second: the second has not changed and
// floating is off, so it costs one clock reading and one comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <string>

#include "bench/ColdCaches.h"
#include "clock/ClockEngine.h"
#include "clock/RandomPick.h"
#include "settings/QuivenlyFile.h"
#include "ui/application/SystemServices.h"
#include "ui/ports/FramePictures.h"
#include "ui/ports/LocaleFormats.h"

namespace {

using namespace brontal;

struct NullSurface final : Surface, FrameWindow {
    void present(const Surface&, const RowBands&) override {}
    void copyFrom(const Surface&, Rect, Point) override {}
    void andFrom(const Surface&, Rect, Point) override {}
    void orFrom(const Surface&, Rect, Point) override {}
    void setPen(Colour, int) override {}
    void moveTo(Point) override {}
    void lineTo(Point, RowBand) override {}
    RowBand lineRows(Point, Point, int) override { return {}; }
    void setTextColour(Colour) override {}
    void setTextBackgroundTransparent() override {}
    void setFontBold() override {}
    int textWidth(const std::string&) override { return 0; }
    RowBand textRows(Point, const std::string&) override { return {}; }
    void drawText(Point, const std::string&, RowBand) override {}
};
struct StillWindow final : WindowPlacement {
    Point position() override { return {}; }
    void moveTo(Point) override {}
    Size primaryScreenSize() override { return {1024, 768}; }
    std::span<const Rect> screens() override { return {&screen_, 1}; }
    Rect screen_{0, 0, 1024, 768};
};
struct SilentPlayer final : Player {
    void setFileName(const std::string&) override {}
    void open() override {}
    void openAlarmTone() override {}
    void play(const PlayStyle&) override {}
    void close() override {}
    bool isPlaying() override { return false; }
    void stop() override {}
};
struct NoNotices final : AlarmNotices {
    void ringing(int, int, RingKind) override {}
    void missed(int, int) override {}
    void unanswered(int, int, int) override {}
    void stopped() override {}
};
struct NoRinging final : RingingWatch {
    void ringStarted() override {}
    void ringEnded() override {}
};
struct NeverQuiet final : DoNotDisturb {
    void ask(std::function<void(bool)> answer) override { answer(false); }
};
struct NoTicks final : MenuTicks {
    void setChecked(MenuItem, bool) override {}
};
struct NoCharaFile final : CharaFile {
    void write(std::int32_t) override {}
};
struct NoFormats final : TextFormats {
    std::string timeText(const LocalTime&) override { return {}; }
    std::string dateText(const LocalTime&) override { return {}; }
};
struct StoppedClock final : WallClock {
    LocalTime now() override { return {}; }
};

template <class Clock>
void IdleTick(benchmark::State& run) {
    NullSurface surface;
    FrameSurfaces surfaces{surface, surface, surface, surface, surface};
    Clock clock;
    StillWindow window;
    SilentPlayer player;
    NoNotices notices;
    NoRinging ringing;
    NeverQuiet quiet;
    NoTicks ticks;
    PosixFileProbe files;
    NoCharaFile chara;
    SeededRandom random(1);
    NoFormats formats;
    ClockState state;
    ClockEngine engine{state, {clock, window, player, notices, ringing, quiet, ticks, files, chara, random, formats, surfaces}};
    state.ShownSecond = clock.now().second;
    // A tick that crosses into a new second draws on null surfaces, about once
    // in millions of iterations: it does not move the figure.
    for (auto _ : run) engine.Tick();
}

// The engine's own share, with a clock that costs nothing.
void BM_IdleTickEngine(benchmark::State& run) { IdleTick<StoppedClock>(run); }
BENCHMARK(BM_IdleTickEngine);

// With the real local clock, as the program runs it.
void BM_IdleTickSystemClock(benchmark::State& run) { IdleTick<SystemClock>(run); }
BENCHMARK(BM_IdleTickSystemClock);

// A clock whose second moves on at every reading, so every tick draws.
struct RacingClock final : WallClock {
    LocalTime time;
    LocalTime now() override {
        time.second = static_cast<std::uint16_t>((time.second + 1) % 60);
        return time;
    }
};

// A drawn tick as the program runs it: the character-number file rewritten in
// a temporary folder, the frame composed on the Qt surfaces and presented.
void BM_DrawnTick(benchmark::State& run) {
    char folder[] = "/tmp/brontal-tick-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        run.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/Quivenly.ini";
    FramePictures pictures;
    KeptFrame window(140, 140);
    pictures.Image4.setFont(FrameFont(96));
    pictures.Image4.blendGlyphs(run.range(1) != 0);
    FrameSurfaces surfaces{pictures.Image1, pictures.Image2, pictures.Image3, pictures.Image4, window};
    RacingClock clock;
    StillWindow place;
    SilentPlayer player;
    NoNotices notices;
    NoRinging ringing;
    NeverQuiet quiet;
    NoTicks ticks;
    PosixFileProbe files;
    QuivenlyFile chara(path);
    SeededRandom random(1);
    LocaleFormats formats;
    ClockState state;
    InitialiseClockState(state, 140, 140, 0);
    state.ShowDigital = state.ShowDate = static_cast<Flag>(run.range(0));
    ClockEngine engine{state, {clock, place, player, notices, ringing, quiet, ticks, files, chara, random, formats, surfaces}};
    const bool cold = run.range(2) != 0;
    for (auto _ : run) {
        if (cold) {
            run.PauseTiming();
            bench::EmptyTheCaches();
            run.ResumeTiming();
        }
        engine.Tick();
    }
    std::remove(path.c_str());
    rmdir(folder);
}
// own:0 draws the texts with QPainter::drawGlyphRun from the glyph cache's
// glyphs, where the cache blends them itself.
BENCHMARK(BM_DrawnTick)
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 0})
    ->ArgNames({"texts", "own", "cold"})
    ->Unit(benchmark::kMicrosecond);
// With the caches emptied before each tick, as a clock that slept a second
// has them.
BENCHMARK(BM_DrawnTick)
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->ArgNames({"texts", "own", "cold"})
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
