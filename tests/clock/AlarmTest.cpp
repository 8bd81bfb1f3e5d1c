// The alarm and the chime over the fake clock and player: the late window,
// the miss, once per moment, stop, snooze and the clock's own alarm sound.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Fakes.h"

namespace brontal {
namespace {

using test::EngineRig;
using Calls = std::vector<std::string>;

const std::string kAlarm = "/s/alarm.wav";
// The alarm's sound repeats until the ring ends, at the default volume.
const std::string kRing = "play repeat at 100% fade 0 s";
const std::string kChime = "/s/chime.wav";

// The alarm at 7:00 with its file, the chime on, a fresh clock.
struct AlarmRig : EngineRig {
    AlarmRig() {
        files.files = {kAlarm, kChime};
        state.AlarmOn = 1;
        state.AlarmHour = 7;
        state.AlarmMinute = 0;
        state.AlarmFile = kAlarm;
    }
    int plays() const {
        return static_cast<int>(std::count_if(player.calls.begin(), player.calls.end(),
                                              [](const std::string& call) { return call.starts_with("play"); }));
    }
    void clear() {
        player.calls.clear();
        notices.calls.clear();
    }
    void onDay(int day, int h, int m, int s) {
        clock.setDate(2024, 3, day);
        tickAt(h, m, s);
    }
};

struct Time {
    int day, h, m, s;
};

TEST(Alarm, RingsWhenItsMomentPassedAtMostFiveMinutesAgo) {
    struct Case {
        const char* name;
        Time before, after;  // the ticks on either side of the moment
        const char* notice;  // what the notices hear at `after`
    };
    const Case cases[] = {
        {"on time", {1, 6, 59, 59}, {1, 7, 0, 0}, "ringing 07:00"},
        {"a tick three seconds late", {1, 6, 59, 59}, {1, 7, 0, 2}, "ringing 07:00"},
        {"a jump to five minutes late", {1, 6, 59, 50}, {1, 7, 5, 0}, "ringing 07:00"},
        {"a jump one second later than that", {1, 6, 59, 50}, {1, 7, 5, 1}, "missed 07:00"},
        {"a suspend over the night", {1, 23, 0, 0}, {2, 7, 3, 0}, "ringing 07:00"},
        {"a suspend of a day", {1, 6, 0, 0}, {2, 8, 0, 0}, "missed 07:00"},
        {"a whole minute on, the same second shown", {1, 6, 59, 30}, {1, 7, 0, 30}, "ringing 07:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRig rig;
        rig.onDay(c.before.day, c.before.h, c.before.m, c.before.s);
        EXPECT_TRUE(rig.notices.calls.empty());
        rig.onDay(c.after.day, c.after.h, c.after.m, c.after.s);
        EXPECT_EQ(rig.notices.calls, Calls{c.notice});
        const bool rings = std::string(c.notice).starts_with("ringing");
        EXPECT_EQ(rig.player.calls, rings ? Calls({"file " + kAlarm, "open", kRing}) : Calls{});
        EXPECT_EQ(rig.engine.Ringing(), rings);
        rig.onDay(c.after.day, c.after.h, c.after.m, c.after.s + 1);
        EXPECT_EQ(rig.notices.calls.size(), 1u) << "and only once";
    }
}

TEST(Alarm, AMidnightAlarmAndATimeOutOfRange) {
    AlarmRig rig;
    rig.state.AlarmHour = 0;
    rig.onDay(1, 23, 59, 58);
    // The moment belongs to the new day: 0:02:00 is two minutes after 0:00, though the previous
    // tick was on the day before.
    rig.onDay(2, 0, 2, 0);
    EXPECT_EQ(rig.notices.calls, Calls{"ringing 00:00"}) << "late over midnight";

    AlarmRig never;
    never.state.AlarmMinute = 60;  // by hand in the settings file
    never.onDay(1, 6, 0, 0);
    // This tick lands on 8:00:00 exactly, so a 7:60 carried over into the next hour would ring
    // here.
    never.onDay(1, 8, 0, 0);
    EXPECT_TRUE(never.notices.calls.empty());
}

TEST(Alarm, EachMomentSoundsOnce) {
    struct Case {
        const char* name;
        void (*again)(AlarmRig&);
    };
    const Case cases[] = {
        {"a repaint in second 0",
         [](AlarmRig& rig) {
             rig.engine.Repaint();
             rig.tickAt(7, 0, 0);
         }},
        {"a second tick in the same second", [](AlarmRig& rig) { rig.tickAt(7, 0, 0); }},
        {"the clock set back over it",
         [](AlarmRig& rig) {
             rig.tickAt(6, 59, 30);
             rig.tickAt(7, 0, 0);
             rig.tickAt(7, 0, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRig rig;
        rig.state.ChimeOn = 1;
        rig.state.ChimeFile = kChime;
        rig.state.AlarmHour = 8;
        rig.tickAt(6, 59, 59);
        rig.tickAt(7, 0, 0);
        EXPECT_EQ(rig.player.calls, (Calls{"file " + kChime, "open", "play"}));
        c.again(rig);
        EXPECT_EQ(rig.plays(), 1) << "the chime of 7:00";

        rig.state.AlarmHour = 7;
        rig.state.ChimeOn = 0;
        rig.clock.setDate(2000, 1, 2);
        rig.clear();
        rig.tickAt(6, 59, 59);
        rig.tickAt(7, 0, 0);
        c.again(rig);
        EXPECT_EQ(rig.plays(), 1) << "the alarm of 7:00";
        EXPECT_EQ(rig.notices.calls, Calls{"ringing 07:00"});
    }
}

TEST(Alarm, ChimeAtMostAMinuteLateAndNeverOverTheAlarm) {
    struct Case {
        const char* name;
        Time after;
        bool chimes;
    };
    for (const Case& c : {Case{"a minute late", {1, 13, 1, 0}, true}, Case{"a second more", {1, 13, 1, 1}, false}}) {
        SCOPED_TRACE(c.name);
        AlarmRig rig;
        rig.state.AlarmOn = 0;
        rig.state.ChimeOn = 1;
        rig.state.ChimeFile = kChime;
        rig.tickAt(12, 59, 59);
        rig.tickAt(c.after.h, c.after.m, c.after.s);
        EXPECT_EQ(rig.plays(), c.chimes ? 1 : 0);
        EXPECT_TRUE(rig.notices.calls.empty()) << "a skipped chime is silent";
    }

    AlarmRig rig;
    rig.state.AlarmMinute = 59;
    rig.state.AlarmHour = 6;
    rig.state.ChimeOn = 1;
    rig.state.ChimeFile = kChime;
    rig.tickAt(6, 59, 0);
    rig.tickAt(7, 0, 0);
    EXPECT_EQ(rig.player.calls, (Calls{"file " + kAlarm, "open", kRing})) << "the ringing alarm goes on";
    rig.tickAt(7, 8, 59);
    EXPECT_TRUE(rig.engine.Ringing()) << "for its ring time, 10 minutes";
    rig.tickAt(8, 0, 0);
    EXPECT_FALSE(rig.engine.Ringing());
    EXPECT_EQ(rig.plays(), 2) << "the next hour chimes as the ring's time is out";
}

TEST(Alarm, StopAndSnooze) {
    AlarmRig rig;
    rig.tickAt(7, 0, 0);
    rig.clear();
    rig.tickAt(7, 0, 10);
    rig.engine.Snooze();
    EXPECT_EQ(rig.player.calls, Calls{"stop"});
    EXPECT_EQ(rig.notices.calls, Calls{"stopped"});
    EXPECT_FALSE(rig.engine.SoundPlaying());
    rig.clear();
    rig.tickAt(7, 5, 9);
    EXPECT_EQ(rig.plays(), 0) << "not before five minutes";
    rig.tickAt(7, 5, 10);
    EXPECT_EQ(rig.plays(), 1) << "five minutes after the snooze";
    EXPECT_EQ(rig.notices.calls, Calls{"ringing snoozed 07:00"});

    rig.tickAt(7, 5, 30);
    rig.player.playing = false;  // its sound has ended: the notification's snooze still works
    rig.engine.Snooze();
    EXPECT_EQ(rig.notices.calls, (Calls{"ringing snoozed 07:00", "stopped"}));
    rig.clear();
    rig.tickAt(7, 10, 29);
    rig.tickAt(7, 10, 30);
    EXPECT_EQ(rig.plays(), 1) << "as often as snoozed";

    rig.engine.StopSound();
    EXPECT_EQ(rig.notices.calls, (Calls{"ringing snoozed 07:00", "stopped"}));
    rig.clear();
    rig.tickAt(7, 15, 30);
    rig.tickAt(7, 20, 0);
    EXPECT_TRUE(rig.player.calls.empty()) << "a stopped alarm is done for the day";
    rig.engine.StopSound();
    EXPECT_TRUE(rig.notices.calls.empty()) << "stopping with nothing ringing says nothing";
}

TEST(Alarm, SnoozedAlarmLateOrSwitchedOff) {
    AlarmRig late;
    late.tickAt(7, 0, 0);
    late.engine.Snooze();
    late.clear();
    // Still a minute before the snoozed moment of 7:05:00, so the next tick is the one that passes
    // it.
    late.tickAt(7, 4, 0);
    late.tickAt(7, 10, 1);  // a suspend over the snoozed moment, 5 minutes and a second late
    EXPECT_EQ(late.notices.calls, Calls{"missed 07:00"});
    EXPECT_TRUE(late.player.calls.empty());

    AlarmRig off;
    off.tickAt(7, 0, 0);
    off.engine.Snooze();
    off.state.AlarmOn = 0;
    // Setting the state alone would not do here: the flag is on again by the next tick, so it is
    // this call that has to drop the pending snooze.
    off.engine.AlarmSwitchedOff();
    off.clear();
    off.state.AlarmOn = 1;  // on again before the snooze was due
    // The snooze would have been due on this very second. The alarm of 7:00 is also within its
    // five minutes again, but it has already sounded.
    off.tickAt(7, 5, 0);
    off.tickAt(7, 6, 0);
    EXPECT_TRUE(off.player.calls.empty()) << "switching off ends the snooze";

    AlarmRig ringing;
    ringing.tickAt(7, 0, 0);
    ringing.clear();
    ringing.engine.AlarmSwitchedOff();
    EXPECT_EQ(ringing.player.calls, Calls{"stop"});
    EXPECT_EQ(ringing.notices.calls, Calls{"stopped"});
}

TEST(Alarm, TheChimeIsStoppedButNotSnoozed) {
    AlarmRig rig;
    rig.state.ChimeOn = 1;
    rig.state.ChimeFile = kChime;
    rig.tickAt(9, 0, 0);
    EXPECT_TRUE(rig.engine.SoundPlaying());
    EXPECT_FALSE(rig.engine.Ringing());
    rig.clear();
    rig.engine.Snooze();
    EXPECT_EQ(rig.player.calls, Calls{"stop"});
    EXPECT_TRUE(rig.notices.calls.empty()) << "the chime has no notification";
    rig.tickAt(9, 5, 0);
    rig.tickAt(9, 6, 0);
    EXPECT_EQ(rig.plays(), 0);
}

TEST(Alarm, TheClocksOwnSoundWhenTheFileCannotPlay) {
    struct Case {
        const char* name;
        std::string file;
        bool unplayable, toneFails;
        Calls calls;
        const char* error;  // none when nothing is raised
    };
    const std::string bad = "/s/bad.wav";
    const Case cases[] = {
        {"no file: the clock's own sound by choice", "", false, false, {"open alarm tone", kRing}, nullptr},
        {"a missing file",
         "/s/gone.wav",
         false,
         false,
         {"open alarm tone", kRing},
         "響鬧的聲音檔「/s/gone.wav」無法播放，改播內建的響鬧聲：檔案不存在"},
        {"a folder", "/s", false, false, {"open alarm tone", kRing}, "響鬧的聲音檔「/s」無法播放，改播內建的響鬧聲：檔案不存在"},
        {"a file that is no sound",
         bad,
         true,
         false,
         {"file " + bad, "open", "open alarm tone", kRing},
         "響鬧的聲音檔「/s/bad.wav」無法播放，改播內建的響鬧聲：cannot play /s/bad.wav"},
        {"a file that is no sound and no device",
         bad,
         true,
         true,
         {"file " + bad, "open", "open alarm tone"},
         "響鬧的聲音檔「/s/bad.wav」無法播放：cannot play /s/bad.wav"},
        {"no file and no device", "", false, true, {"open alarm tone"}, "內建的響鬧聲無法播放：no audio device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRig rig;
        rig.files.files.insert(bad);
        rig.state.AlarmFile = c.file;
        if (c.unplayable) rig.player.unplayable = {bad};
        rig.player.toneFails = c.toneFails;
        rig.clock.set(7, 0, 0);
        std::string raised;
        try {
            rig.engine.Tick();
        } catch (const PlayerError& e) {
            raised = e.what();
        }
        EXPECT_EQ(rig.player.calls, c.calls);
        EXPECT_EQ(raised, c.error ? c.error : "");
        EXPECT_EQ(rig.notices.calls, Calls{"ringing 07:00"}) << "the notice goes whatever the sound";
    }
}

// The wall clock's seconds run on without a step over every month's and
// year's end, leap days included.
TEST(Alarm, SecondsRunOnOverMonthAndYearEnds) {
    struct Day {
        int year, month, day;
    };
    const Day lastDays[] = {{2023, 1, 31}, {2023, 2, 28}, {2024, 2, 28}, {2024, 2, 29}, {2024, 3, 31},
                            {2024, 4, 30}, {2024, 6, 30}, {2024, 11, 30}, {2024, 12, 31}, {1999, 12, 31},
                            {2000, 2, 29}, {2100, 2, 28}};
    for (const Day& d : lastDays) {
        SCOPED_TRACE(testing::Message() << d.year << "-" << d.month << "-" << d.day);
        LocalTime before{.year = d.year, .month = d.month, .day = d.day};
        before.hour = 23, before.minute = 59, before.second = 59;
        const WallSeconds next = SecondsOf(before) + 1;
        const LocalTime after = CivilFromDays(next / kDaySeconds);
        EXPECT_EQ(next % kDaySeconds, 0);
        EXPECT_EQ(SecondsOf({.year = after.year, .month = after.month, .day = after.day}), next);
        const bool newMonth = after.day == 1 && (after.month == d.month % 12 + 1);
        const bool leapDay = d.month == 2 && d.day == 28 && after.month == 2 && after.day == 29;
        EXPECT_TRUE(newMonth || leapDay) << after.year << "-" << after.month << "-" << after.day;
    }
    // Over midnight into February 1 and March 1 the alarm and the chime come as on any night.
    for (const Day& d : {Day{2024, 1, 31}, Day{2024, 2, 29}, Day{2023, 2, 28}}) {
        SCOPED_TRACE(testing::Message() << d.month << "-" << d.day);
        AlarmRig rig;
        rig.state.AlarmHour = 0;
        rig.state.ChimeOn = 1;
        rig.state.ChimeFile = kChime;
        rig.clock.setDate(d.year, d.month, d.day);
        rig.tickAt(23, 59, 59);
        const LocalTime after = CivilFromDays((SecondsOf(rig.clock.time) + 1) / kDaySeconds);
        rig.clock.setDate(after.year, after.month, after.day);
        rig.tickAt(0, 0, 0);
        EXPECT_EQ(rig.notices.calls, Calls{"ringing 00:00"}) << "not missed";
        rig.engine.StopSound();
        rig.state.AlarmOn = 0;
        rig.tickAt(1, 0, 0);
        EXPECT_EQ(rig.plays(), 2) << "the alarm, then the chime of one o'clock";
    }
}

// A chime passed over as too late is remembered: setting the clock back over
// its hour does not bring it back.
TEST(Alarm, AChimeSkippedAsLateStaysSkipped) {
    AlarmRig rig;
    rig.state.AlarmOn = 0;
    rig.state.ChimeOn = 1;
    rig.state.ChimeFile = kChime;
    rig.tickAt(12, 59, 59);
    rig.tickAt(13, 1, 30);  // too late
    rig.tickAt(12, 59, 59);  // set back
    rig.tickAt(13, 0, 0);
    EXPECT_EQ(rig.plays(), 0);
}

// A jump of whole minutes within one hour shows the same second, but the
// moments between have passed all the same.
TEST(Alarm, AJumpOfWholeMinutesWithinTheHour) {
    struct Case {
        const char* name;
        Time before, after;
        const char* notice;
    };
    const Case cases[] = {
        {"over the alarm", {1, 7, 2, 15}, {1, 7, 6, 15}, "ringing 07:05"},
        {"exactly five minutes late", {1, 7, 0, 0}, {1, 7, 10, 0}, "ringing 07:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRig rig;
        rig.state.AlarmMinute = 5;
        rig.onDay(c.before.day, c.before.h, c.before.m, c.before.s);
        rig.onDay(c.after.day, c.after.h, c.after.m, c.after.s);
        EXPECT_EQ(rig.notices.calls, Calls{c.notice}) << "in the tick of the jump";
    }
}

}  // namespace
}  // namespace brontal
