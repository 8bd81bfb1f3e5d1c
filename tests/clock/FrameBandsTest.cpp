// The frames of a running clock are composed only in the rows that can have
// changed. Each must still equal, byte for byte, the whole composition of its
// second, and the rows sent to the window must hold every row that changed:
// through a day second by second, and through random jumps of the clock,
// repaints and changes of every setting the frame depends on.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "clock/ComposeFrame.h"
#include "tests/support/EngineOver.h"
#include "tests/support/PaintedSurface.h"
#include "tests/support/StyledFormats.h"

namespace brontal {
namespace {

using test::PaintedSurface;
using test::StyledFormats;

// Under the sanitizers, which make each frame many times slower, the day
// keeps the first five minutes and the last one of each hour, and the random
// walk is shorter.
#ifdef BRONTAL_SANITIZED
constexpr bool kWholeDay = false;
constexpr int kRandomSteps = 5000;
#else
constexpr bool kWholeDay = true;
constexpr int kRandomSteps = 30000;
#endif

// Painted pictures for the engine, and the same ones for whole frames.
struct BandPictures {
    PaintedSurface sheet = PaintedSurface::Noise(256, 112, 1);
    PaintedSurface mask = PaintedSurface::Noise(256, 112, 2);
    PaintedSurface dial = PaintedSurface::Noise(140, 140, 3);
    PaintedSurface back{140, 140}, window{140, 140};
    PaintedSurface wholeBack{140, 140}, wholeWindow{140, 140}, wholeBefore{140, 140};
    FrameSurfaces surfaces{sheet, mask, dial, back, window};
    FrameSurfaces whole{sheet, mask, dial, wholeBack, wholeWindow};
};

// A clock engine that draws on painted surfaces, and beside it the same
// pictures composed whole for every frame it presents.
struct BandRig : BandPictures, test::EngineOver {
    long frames = 0;
    long rowsSent = 0;

    BandRig() : test::EngineOver(surfaces) {}

    // One tick at the time. Where it presents a frame, the window and the
    // back buffer hold the whole frame of that second, and the rows sent hold
    // every row in which it differs from the frame before.
    void tickAt(const LocalTime& t) {
        clock.time = t;
        const int presents = window.presents;
        engine.Tick();
        if (window.presents == presents) return;
        wholeBefore = wholeWindow;
        ComposeFrame(state, whole, formats, t);
        for (int y = 0; y < 140; ++y) {
            const bool changed = std::memcmp(wholeBefore.row(y), wholeWindow.row(y), std::size_t{140} * 4) != 0;
            ASSERT_TRUE(!changed || window.presented.contains(y)) << "row " << y << " changed but was not sent";
        }
        ASSERT_TRUE(window == wholeWindow) << "the window differs from the whole frame";
        ASSERT_TRUE(back == wholeBack) << "the back buffer differs from the whole frame";
        ++frames;
        rowsSent += window.presented.rows();
    }
};

LocalTime At(int day, int secondOfDay) {
    LocalTime t;
    t.year = 2026;
    t.month = 12;
    t.day = day;
    t.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
    t.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    t.second = static_cast<std::uint16_t>(secondOfDay % 60);
    return t;
}

// Every hour brings the next of the eight ways to show the texts and the
// figure, and a new figure at random; every fifth hour another style of
// texts. The day ends with the new date.
TEST(FrameBands, ADaySecondBySecondInEveryStateEqualsWholeFrames) {
    BandRig rig;
    rig.state.RandomChara = 1;
    for (int s = 0; s <= 24 * 3600; ++s) {
        if (!kWholeDay && s % 3600 == 5 * 60) s += 54 * 60;
        if (s % 3600 == 0) {
            const int hour = s / 3600;
            rig.state.CharaInFront = hour & 1;
            rig.state.ShowDigital = (hour >> 1) & 1;
            rig.state.ShowDate = (hour >> 2) & 1;
            rig.formats.style = hour / 5;
        }
        rig.tickAt(At(24 + s / (24 * 3600), s % (24 * 3600)));
        if (testing::Test::HasFatalFailure()) FAIL() << "at second " << s << " of the day";
    }
    EXPECT_EQ(rig.frames, kWholeDay ? 24 * 3600 + 1 : 24 * 6 * 60 + 1);
    // Most seconds move the second hand alone: a third of the face at most.
    EXPECT_LT(rig.rowsSent / rig.frames, 140 / 3) << "rows sent a frame on average";
}

// Random jumps of the clock (a second on, minutes or days away, or back),
// repaints and changes of each setting, between ticks and two to a second.
TEST(FrameBands, RandomJumpsRepaintsAndSettingsEqualWholeFrames) {
    BandRig rig;
    std::mt19937 chance(20261226);
    auto percent = [&chance](int p) { return static_cast<int>(chance() % 100) < p; };
    int day = 1, second = 0;
    for (int step = 0; step < kRandomSteps; ++step) {
        const int jump = percent(70) ? 1 : static_cast<int>(chance() % 200000) - 100000;
        second += jump;
        while (second < 0) second += 24 * 3600, day = day == 1 ? 28 : day - 1;
        while (second >= 24 * 3600) second -= 24 * 3600, day = day % 28 + 1;
        if (percent(5)) rig.engine.Repaint();
        if (percent(2)) rig.state.CharaInFront ^= 1;
        if (percent(2)) rig.state.ShowDigital ^= 1;
        if (percent(2)) rig.state.ShowDate ^= 1;
        if (percent(2)) rig.formats.style++;
        // Out of the roster now and then, as a hand-edited file can give.
        if (percent(3)) rig.state.Chara = static_cast<int>(chance() % 15) - 1;
        rig.tickAt(At(day, second));
        if (testing::Test::HasFatalFailure()) FAIL() << "at step " << step;
        if (percent(10)) {
            rig.tickAt(At(day, second));  // the same second again draws nothing
            if (testing::Test::HasFatalFailure()) FAIL() << "at step " << step << ", the second tick";
        }
    }
    EXPECT_GT(rig.frames, kRandomSteps * 8 / 10);
}

// The band of one ordinary second: the old and the new second hand, and the
// time text, nothing else.
TEST(FrameBands, OneSecondSendsTheSecondHandsAndTheTimeText) {
    BandRig rig;
    rig.state.ShowDigital = 1;
    rig.state.ShowDate = 1;
    rig.tickAt(At(1, 10 * 3600 + 8 * 60 + 29));
    EXPECT_EQ(rig.window.presented, RowBands::Whole(140)) << "the first frame is whole";
    rig.tickAt(At(1, 10 * 3600 + 8 * 60 + 30));
    // The second hand ran from the centre to (70, 120) at second 30 and to
    // (65, 119) at 29: rows 70 to 120; the time text at row 28 with its ink.
    RowBands expected;
    expected.add(rig.surfaces.back.textRows({0, kTimeTextTop}, "10:08:29"));
    expected.add(rig.surfaces.back.textRows({0, kTimeTextTop}, "10:08:30"));
    expected.add({70, 121});
    EXPECT_EQ(rig.window.presented, expected);
    rig.engine.Repaint();
    rig.tickAt(At(1, 10 * 3600 + 8 * 60 + 31));
    EXPECT_EQ(rig.window.presented, RowBands::Whole(140)) << "a repaint makes the next frame whole";
}

}  // namespace
}  // namespace brontal
