#include <gtest/gtest.h>

#include "clock/Heartbeat.h"
#include "tests/support/FakeOneShotTimer.h"
#include "tests/support/Fakes.h"

namespace brontal {
namespace {

using test::EngineRig;
using test::FakeOneShotTimer;

// The wall clock as milliseconds since midnight.
LocalTime At(long milliseconds) {
    // Cuts the count into clock fields, so kTen + 5437 becomes 10:00:05.437. Hours wrap at 24, and
    // the date keeps its defaults.
    LocalTime t;
    t.hour = static_cast<std::uint16_t>(milliseconds / 3'600'000 % 24);
    t.minute = static_cast<std::uint16_t>(milliseconds / 60'000 % 60);
    t.second = static_cast<std::uint16_t>(milliseconds / 1000 % 60);
    t.millisecond = static_cast<std::uint16_t>(milliseconds % 1000);
    return t;
}

constexpr long kTen = 10L * 3'600'000;  // 10:00:00.000

// A frame is due whenever ShownSecond differs from the clock's second, and that comes before
// floating. Otherwise an idle clock waits 1000 minus the milliseconds, here 1000 - 437 = 563.
// Starts and repaints push ShownSecond 5 ahead without wrapping, so 65 is valid and matches no
// second.
TEST(Heartbeat, WaitsUntilTheNextTickCanAct) {
    struct Case {
        const char* name;
        bool floating;
        int shownSecond;
        long now;
        int wait;
    };
    const Case cases[] = {
        {"mid-second: the next second's first millisecond", false, 5, kTen + 5'437, 563},
        {"on the boundary, drawn: a whole second", false, 5, kTen + 5'000, 1000},
        {"last millisecond of the second", false, 5, kTen + 5'999, 1},
        {"a frame due at start (second + 5)", false, 10, kTen + 5'200, 0},
        {"after a repaint", false, 5 + 5, kTen + 5'437, 0},
        {"repaints past 59", false, 65, kTen + 5'437, 0},
        {"a new second not drawn yet", false, 5, kTen + 6'002, 0},
        {"floating: the next step", true, 5, kTen + 5'437, 50},
        {"floating near the boundary: still a step", true, 5, kTen + 5'990, 50},
        {"floating with a frame due", true, 12, kTen + 5'437, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClockState state;
        state.Floating = c.floating;
        state.ShownSecond = static_cast<std::uint16_t>(c.shownSecond);
        EXPECT_EQ(MillisecondsToNextTick(state, At(c.now)), c.wait);
    }
}

// The engine's fakes with a heartbeat over a fake timer. run() lets the
// timer fire on the fake clock, off by a given error each time.
struct HeartbeatRig : EngineRig {
    // Its armed field holds the wait in milliseconds, 0 for at once and negative when nothing is
    // armed.
    FakeOneShotTimer timer;
    Heartbeat heartbeat{engine, clock, timer};
    // Has to agree with clock.time, which is why only advanceTo() changes it.
    long now = kTen + 3'250;
    int wakeups = 0;

    HeartbeatRig() {
        // The clock is set first because the state starts from its second: ShownSecond becomes 3 +
        // 5 = 8, so the first tick is due at once.
        clock.time = At(now);
        InitialiseClockState(state, 140, 140, clock.time.second);
    }

    // Moves the time without firing the timer, as when the clock is set or a wakeup comes late.
    void advanceTo(long to) {
        now = to;
        clock.time = At(now);
    }
    // Fires the armed timer until the clock reaches `until`. Each wakeup comes
    // `error` ms after the armed time (negative: early), except that a wait
    // too short to come early comes on time.
    void run(long until, int error = 0) {
        while (timer.armed >= 0) {
            long wake = now + timer.armed + error;
            // With an error of -2, a wait of 750 from 3.250 wakes at 3.998 and leaves 2 ms. Taking
            // 2 off again would not advance the clock at all, so that wait runs to 4.000.
            if (wake <= now) wake = now + timer.armed;
            // Leaves the timer armed, so a test can read the pending wait and a later run()
            // carries on from it.
            if (wake > until) return;
            advanceTo(wake);
            ++wakeups;
            timer.fire();
            // A wait of 0 does not move the clock, so a heartbeat that kept arming 0 would never
            // reach `until`.
            ASSERT_LT(wakeups, 100000) << "the heartbeat spins";
        }
    }
};

TEST(Heartbeat, IdleClockWakesOncePerSecondOnTime) {
    HeartbeatRig rig;
    rig.heartbeat.start();
    rig.run(kTen + 13'100);
    EXPECT_EQ(rig.frames(), 10 + 1) << "the first tick at once, then 4 s to 13 s";
    EXPECT_EQ(rig.charaFile.written.size(), 11u);
    EXPECT_EQ(rig.wakeups, 11);
    EXPECT_EQ(rig.timer.armed, 1000) << "armed at 10:00:13.000 for 10:00:14.000";
}

TEST(Heartbeat, EarlyWakeupDrawsNeitherTwiceNorSkipsTheNextSecond) {
    HeartbeatRig rig;
    rig.heartbeat.start();
    rig.run(kTen + 3'250);  // the first frame
    ASSERT_EQ(rig.frames(), 1);
    // The timer fires 2 ms early each time (a slewed clock): the early tick
    // finds the old second and waits the rest of it.
    rig.run(kTen + 8'100, -2);
    EXPECT_EQ(rig.frames(), 1 + 5) << "one frame each for 4 s to 8 s";
    EXPECT_EQ(rig.charaFile.written.size(), 6u);
    // Two wakeups a second: the early one, which draws nothing, and the one on the boundary.
    EXPECT_EQ(rig.wakeups, 1 + 2 * 5);
    EXPECT_EQ(rig.state.ShownSecond, 8);
}

TEST(Heartbeat, LateWakeupDrawsTheSecondItFinds) {
    HeartbeatRig rig;
    rig.heartbeat.start();
    rig.run(kTen + 3'250);
    // Lateness does not add up: the tick at 4.030 arms 970, which again aims at 5.000.
    rig.run(kTen + 7'500, 30);
    EXPECT_EQ(rig.frames(), 1 + 4) << "4 s to 7 s, each 30 ms late";
    EXPECT_EQ(rig.wakeups, 1 + 4);
}

TEST(Heartbeat, FloatingStepsEvery50Milliseconds) {
    HeartbeatRig rig;
    rig.heartbeat.start();
    rig.run(kTen + 3'250);
    rig.engine.ToggleFloating();
    rig.heartbeat.rearm();
    EXPECT_EQ(rig.timer.armed, 50);
    const Point from = rig.place.at;
    rig.run(kTen + 5'250);
    EXPECT_EQ(rig.wakeups, 1 + 40);
    EXPECT_EQ(rig.place.at.x - from.x, 40 * rig.state.DriftX) << "one step per tick";
    EXPECT_EQ(rig.frames(), 1 + 2) << "4 s and 5 s";
    rig.engine.ToggleFloating();
    rig.heartbeat.rearm();
    EXPECT_EQ(rig.timer.armed, 750) << "off again: back to the next second";
}

TEST(Heartbeat, RepaintAndClockChangeTickAtOnce) {
    HeartbeatRig rig;
    rig.heartbeat.start();
    rig.run(kTen + 3'250);
    ASSERT_EQ(rig.timer.armed, 750);
    rig.engine.Repaint();
    rig.heartbeat.rearm();
    EXPECT_EQ(rig.timer.armed, 0) << "the repainted window gets its frame back at once";
    rig.run(kTen + 3'250);
    EXPECT_EQ(rig.frames(), 2);
    EXPECT_EQ(rig.timer.armed, 750);

    // The clock is set back an hour to 9:00:03.600: the notice ticks at once.
    rig.advanceTo(kTen - 3'600'000 + 3'600);
    rig.heartbeat.clockWasSet();
    EXPECT_EQ(rig.timer.armed, 0);
    rig.run(rig.now);
    EXPECT_EQ(rig.frames(), 2) << "the same second of another hour: drawn with the next second";
    EXPECT_EQ(rig.timer.armed, 400) << "the boundary of the new clock";
    rig.run(kTen - 3'600'000 + 4'000);
    EXPECT_EQ(rig.frames(), 3);
}

TEST(Heartbeat, FailingTickStillArmsTheNextAndStopEndsTicks) {
    HeartbeatRig rig;
    rig.state.AlarmOn = 1;
    rig.state.AlarmHour = 10;
    rig.state.AlarmMinute = 0;
    rig.state.AlarmFile = "/sounds/bad.wav";
    rig.files.files = {"/sounds/bad.wav"};
    rig.player.unplayable = {"/sounds/bad.wav"};
    rig.advanceTo(kTen - 10);
    InitialiseClockState(rig.state, 140, 140, rig.clock.time.second);
    rig.heartbeat.start();
    rig.run(rig.now);
    rig.advanceTo(kTen + 1);
    EXPECT_THROW(rig.timer.fire(), PlayerError);
    EXPECT_EQ(rig.timer.armed, 999) << "the next second comes although the alarm failed";
    rig.run(kTen + 2'000);
    EXPECT_EQ(rig.state.ShownSecond, 2);

    rig.heartbeat.stop();
    EXPECT_EQ(rig.timer.armed, -1);
    rig.engine.Repaint();
    rig.heartbeat.rearm();
    rig.heartbeat.clockWasSet();
    EXPECT_EQ(rig.timer.armed, -1) << "nothing arms a stopped heartbeat";
}

}  // namespace
}  // namespace brontal
