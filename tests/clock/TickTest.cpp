#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Fakes.h"

namespace brontal {
namespace {

using test::EngineRig;

// The new character comes with the frame of second 0. The tick at 12:00:01 makes sure that the
// rest of the hour leaves it alone.
TEST(Tick, TopOfHourChangesCharacterOnlyWhenRandomIsOn) {
    for (const bool random : {true, false}) {
        SCOPED_TRACE(random ? "random on" : "random off");
        EngineRig rig;
        rig.state.RandomChara = random;
        rig.state.Chara = 3;
        rig.random.script = {3, 3, 9};  // two draws equal to the current one are skipped
        rig.tickAt(11, 59, 59);
        const int before = rig.state.Chara;
        rig.tickAt(12, 0, 0);
        rig.tickAt(12, 0, 1);
        if (random) {
            EXPECT_EQ(rig.state.Chara, 9);
            EXPECT_NE(rig.state.Chara, before);
        } else {
            EXPECT_EQ(rig.state.Chara, 3);
        }
        EXPECT_EQ(rig.charaFile.written.size(), 3u) << "every drawn second publishes the character";
        EXPECT_EQ(rig.charaFile.written.back(), rig.state.Chara);
    }
}

TEST(Tick, DrawsOncePerSecondAndAgainAfterRepaint) {
    EngineRig rig;  // initialised at second 0, so ShownSecond is 5
    rig.tickAt(10, 30, 5);
    EXPECT_EQ(rig.frames(), 0) << "exactly five seconds after start is the one miss of the +5 rule";
    rig.tickAt(10, 30, 6);
    EXPECT_EQ(rig.frames(), 1);
    rig.tickAt(10, 30, 6);
    rig.tickAt(10, 30, 6);
    EXPECT_EQ(rig.frames(), 1) << "the rest of the second draws nothing";
    rig.engine.Repaint();
    EXPECT_EQ(rig.state.ShownSecond, 11);
    rig.tickAt(10, 30, 6);
    EXPECT_EQ(rig.frames(), 2) << "a repaint draws the same second again";
    EXPECT_EQ(rig.charaFile.written.size(), 2u);

    EngineRig fresh;
    fresh.state.ShownSecond = 62;  // started at second 57
    fresh.tickAt(0, 0, 57);
    EXPECT_EQ(fresh.frames(), 1) << "the first tick after start draws";
}

TEST(Tick, PublishesTheCharacterBeforeTheFrame) {
    EngineRig rig;
    // The file now writes into the same log as the drawing, which puts both in one order.
    rig.charaFile.log = &rig.log;
    rig.tickAt(10, 30, 7);
    ASSERT_FALSE(rig.log.empty());
    EXPECT_EQ(rig.log.front(), "chara file: write 0") << "the number file is written before any drawing";
    EXPECT_EQ(rig.frames(), 1);
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "chara file: write 0"), 1);
}

TEST(Tick, RepaintOnTheHourChangesTheCharacterAgainButSoundsOnce) {
    EngineRig rig;
    rig.state.RandomChara = 1;
    rig.state.ChimeOn = 1;
    rig.state.ChimeFile = "/sounds/chime.wav";
    rig.files.files = {"/sounds/chime.wav"};
    rig.random.script = {4, 7};
    rig.tickAt(12, 0, 0);
    EXPECT_EQ(rig.state.Chara, 4);
    rig.engine.Repaint();
    rig.tickAt(12, 0, 0);
    EXPECT_EQ(rig.state.Chara, 7) << "the character rule of the drawn frame stays";
    EXPECT_EQ(std::count(rig.player.calls.begin(), rig.player.calls.end(), "play"), 1) << "the hour sounds once";
}

TEST(Tick, ChimeAndAlarm) {
    struct Case {
        const char* name;
        bool chimeOn, alarmOn;
        std::string chimeFile;
        int alarmHour, alarmMinute;
        int h, m, s;
        std::vector<std::string> calls;
    };
    const std::string chime = "/s/chime.wav", alarm = "/s/alarm.wav", ring = "play repeat at 100% fade 0 s";
    const std::vector<Case> cases = {
        {"chime on the hour", true, false, chime, 8, 0, 14, 0, 0, {"file " + chime, "open", "play"}},
        {"no chime past the hour", true, false, chime, 8, 0, 14, 0, 1, {}},
        {"empty chime file is silent", true, false, "", 8, 0, 14, 0, 0, {}},
        {"missing chime file is silent", true, false, "/s/gone.wav", 8, 0, 14, 0, 0, {}},
        {"a folder is no chime file", true, false, "/s", 8, 0, 14, 0, 0, {}},
        {"alarm at its minute", false, true, chime, 7, 45, 7, 45, 0, {"file " + alarm, "open", ring}},
        {"alarm only at second 0", false, true, chime, 7, 45, 7, 45, 1, {}},
        {"alarm at midnight: only the alarm", true, true, chime, 0, 0, 0, 0, 0, {"file " + alarm, "open", ring}},
        {"alarm hour 24 never sounds", false, true, chime, 24, 0, 0, 0, 0, {}},
        {"alarm minute 60 never sounds", false, true, chime, 7, 60, 8, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.files.files = {chime, alarm};  // "/s" is a folder: not in the set of regular files
        rig.state.ChimeOn = c.chimeOn;
        rig.state.AlarmOn = c.alarmOn;
        rig.state.ChimeFile = c.chimeFile;
        rig.state.AlarmFile = alarm;
        rig.state.AlarmHour = static_cast<std::uint16_t>(c.alarmHour);
        rig.state.AlarmMinute = static_cast<std::uint16_t>(c.alarmMinute);
        rig.tickAt(c.h, c.m, c.s);
        EXPECT_EQ(rig.player.calls, c.calls);
    }
}

TEST(Tick, FailingChimeEndsTheTickBeforeFloatingAndNamesItsFile) {
    EngineRig rig;
    rig.files.files = {"/s/bad.wav"};
    rig.player.unplayable = {"/s/bad.wav"};
    rig.state.ChimeOn = 1;
    rig.state.ChimeFile = "/s/bad.wav";
    rig.state.Floating = 1;
    rig.state.DriftX = rig.state.DriftY = 1;
    rig.clock.set(9, 0, 0);
    try {
        rig.engine.Tick();
        ADD_FAILURE() << "the chime's error is raised";
    } catch (const PlayerError& e) {
        EXPECT_STREQ(e.what(), "報時的聲音檔「/s/bad.wav」無法播放：cannot play /s/bad.wav");
    }
    EXPECT_EQ(rig.frames(), 1) << "the frame was already presented";
    EXPECT_EQ(rig.place.moves.size(), 0u) << "no floating step after the error";
    rig.engine.Tick();
    EXPECT_EQ(rig.place.moves.size(), 1u) << "the next tick goes on";
    EXPECT_EQ(rig.player.calls.size(), 2u) << "and does not try the hour again";
}

TEST(Tick, CharaFileFailureKeepsTheClockRunningAndIsReportedOnce) {
    EngineRig rig;
    rig.charaFile.failing = true;
    rig.state.ChimeOn = 1;
    rig.state.ChimeFile = "/s/chime.wav";
    rig.files.files = {"/s/chime.wav"};
    rig.state.Floating = 1;
    rig.state.DriftX = rig.state.DriftY = 1;
    rig.clock.set(15, 0, 0);
    try {
        rig.engine.Tick();
        ADD_FAILURE() << "the first failure is reported";
    } catch (const WriteError& e) {
        EXPECT_STREQ(e.what(), "/opt/clock/Quivenly.ini に書き込めません");
    }
    EXPECT_EQ(rig.frames(), 1) << "the frame is still presented";
    EXPECT_EQ(rig.player.calls.size(), 3u) << "the chime still sounds";
    EXPECT_EQ(rig.place.moves.size(), 1u) << "the floating step still runs";
    for (int s = 1; s < 5; ++s) EXPECT_NO_THROW(rig.tickAt(15, 0, s)) << "no box every second";
    EXPECT_EQ(rig.frames(), 5);
    rig.charaFile.failing = false;
    rig.tickAt(15, 0, 5);
    rig.charaFile.failing = true;
    EXPECT_THROW(rig.tickAt(15, 0, 6), WriteError) << "a new run of failures is reported again";
}

// Both fail in the same tick and only one error can leave it. The player's goes first, and the
// write failure must not count as reported, or the user would never hear of it.
TEST(Tick, CharaFailureBehindAPlayerErrorIsReportedNextSecond) {
    EngineRig rig;
    rig.charaFile.failing = true;
    rig.player.unplayable = {"/s/bad.wav"};
    rig.files.files = {"/s/bad.wav"};
    rig.state.ChimeOn = 1;
    rig.state.ChimeFile = "/s/bad.wav";
    EXPECT_THROW(rig.tickAt(15, 0, 0), PlayerError);
    EXPECT_THROW(rig.tickAt(15, 0, 1), WriteError);
}

}  // namespace
}  // namespace brontal
