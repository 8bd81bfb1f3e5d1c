// The ringing alarm as a state: how long it rings, how it sounds, how it
// ends, on which days it comes, the skipped day, summer time, and the texts
// that name the next ring.
#include <gtest/gtest.h>

#include "clock/AlarmTexts.h"
#include "tests/support/Fakes.h"

namespace brontal {
namespace {

using Calls = std::vector<std::string>;
const std::string kAlarm = "/s/alarm.wav";

// 2024-03-04 is a Monday.
constexpr int kMonday = 4;

// The alarm at 7:00 with its file, on 2024-03-04, a Monday.
struct RingRig : test::EngineRig {
    RingRig() {
        files.files = {kAlarm};
        state.AlarmOn = 1;
        state.AlarmHour = 7;
        state.AlarmMinute = 0;
        state.AlarmFile = kAlarm;
        clock.setDate(2024, 3, kMonday);
    }
    void at(int day, int h, int m, int s, int ms = 0) {
        clock.setDate(2024, 3, day);
        clock.time.millisecond = static_cast<std::uint16_t>(ms);
        tickAt(h, m, s);
    }
    // Rings the alarm of 7:00 on day `day` and forgets what was heard so far.
    void ringOn(int day) {
        at(day, 6, 59, 59);
        at(day, 7, 0, 0);
        clear();
    }
    void clear() {
        player.calls.clear();
        notices.calls.clear();
        ringing.calls.clear();
    }
};

TEST(Ring, GoesOnForItsRingTimeUnansweredThenEnds) {
    for (int minutes : {1, 10, 60}) {
        SCOPED_TRACE(minutes);
        RingRig rig;
        rig.state.AlarmRingMinutes = minutes;
        rig.at(kMonday, 6, 59, 59);
        rig.at(kMonday, 7, 0, 0);
        EXPECT_EQ(rig.ringing.calls, Calls{"started"});
        const int last = minutes * 60 - 1;
        rig.player.playing = false;  // the device went away: the ring goes on all the same
        rig.at(kMonday, 7, last / 60, last % 60);
        EXPECT_TRUE(rig.engine.Ringing());
        EXPECT_EQ(rig.notices.calls, Calls{"ringing 07:00"});
        rig.player.playing = true;
        rig.at(kMonday, 7 + minutes / 60, minutes % 60, 0);
        EXPECT_FALSE(rig.engine.Ringing());
        EXPECT_FALSE(rig.player.playing);
        EXPECT_EQ(rig.notices.calls, (Calls{"ringing 07:00", "unanswered 07:00 after " + std::to_string(minutes)}));
        EXPECT_EQ(rig.ringing.calls, (Calls{"started", "ended"}));
    }
}

TEST(Ring, RepeatsAtItsVolumeAndFadesInAgainWhenSnoozed) {
    RingRig rig;
    rig.state.AlarmVolume = 40;
    rig.state.AlarmFadeSeconds = 30;
    rig.ringOn(kMonday);
    rig.at(kMonday, 7, 0, 0);  // a second tick: nothing new
    rig.engine.Snooze();
    rig.at(kMonday, 7, 5, 0);
    EXPECT_EQ(rig.player.calls, (Calls{"stop", "file " + kAlarm, "open", "play repeat at 40% fade 30 s"}));
    EXPECT_EQ(rig.notices.calls, (Calls{"stopped", "ringing snoozed 07:00"}));

    RingRig tone;  // the clock's own sound rings the same way
    tone.state.AlarmFile.clear();
    tone.state.AlarmVolume = 75;
    tone.at(kMonday, 6, 59, 59);
    tone.at(kMonday, 7, 0, 0);
    EXPECT_EQ(tone.player.calls, (Calls{"open alarm tone", "play repeat at 75% fade 0 s"}));
}

TEST(Ring, SnoozeLengths) {
    struct Case {
        const char* name;
        int setting;
        std::optional<int> chosen;
        int ringsAfter;  // minutes
    };
    const Case cases[] = {
        {"the setting's length", 5, std::nullopt, 5},
        {"a longer setting", 10, std::nullopt, 10},
        {"chosen in the menu", 5, 15, 15},
        {"half an hour", 10, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingRig rig;
        rig.state.SnoozeMinutes = c.setting;
        rig.ringOn(kMonday);
        rig.engine.Snooze(c.chosen);
        EXPECT_EQ(rig.ringing.calls, Calls{"ended"});
        rig.at(kMonday, 7, c.ringsAfter - 1, 59);
        EXPECT_FALSE(rig.engine.Ringing());
        rig.at(kMonday, 7, c.ringsAfter, 0);
        EXPECT_TRUE(rig.engine.Ringing());
        EXPECT_EQ(rig.ringing.calls, (Calls{"ended", "started"}));
    }
}

TEST(Ring, StopSnoozeAndSwitchingOffEndIt) {
    struct Case {
        const char* name;
        void (*end)(ClockEngine&);
    };
    const Case cases[] = {
        {"stop", [](ClockEngine& e) { e.StopSound(); }},
        {"snooze", [](ClockEngine& e) { e.Snooze(); }},
        {"switched off", [](ClockEngine& e) { e.AlarmSwitchedOff(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingRig rig;
        rig.ringOn(kMonday);
        c.end(rig.engine);
        EXPECT_FALSE(rig.engine.Ringing());
        EXPECT_EQ(rig.player.calls, Calls{"stop"});
        EXPECT_EQ(rig.notices.calls, Calls{"stopped"});
        EXPECT_EQ(rig.ringing.calls, Calls{"ended"});
        c.end(rig.engine);
        EXPECT_EQ(rig.ringing.calls, Calls{"ended"}) << "ended once";
    }
}

TEST(Ring, AClickInItsFirstSecondDoesNotStopIt) {
    RingRig rig;
    rig.at(kMonday, 6, 59, 59);
    rig.at(kMonday, 7, 0, 0, 2);
    rig.clock.time.millisecond = 900;
    EXPECT_FALSE(rig.engine.ClickStopsSound());
    rig.clock.set(7, 0, 1);
    rig.clock.time.millisecond = 1;
    EXPECT_FALSE(rig.engine.ClickStopsSound()) << "999 ms";
    rig.clock.time.millisecond = 2;
    EXPECT_TRUE(rig.engine.ClickStopsSound());

    RingRig chime;  // a chime stops at once
    chime.state.AlarmOn = 0;
    chime.state.ChimeOn = 1;
    chime.state.ChimeFile = kAlarm;
    chime.at(kMonday, 8, 0, 0);
    EXPECT_TRUE(chime.engine.ClickStopsSound());
    EXPECT_TRUE(chime.ringing.calls.empty()) << "the chime is no ring";
}

TEST(Ring, OnItsDaysOnly) {
    struct Case {
        const char* name;
        std::uint8_t days;
        int hour, minute;  // the alarm
        int day, h, m;     // the tick after one a second before the alarm's moment
        int lateDay, lateH, lateM;  // ..., or a tick that comes late, if any
        const char* heard;
    };
    // March 2024: the 3rd is a Sunday, the 4th a Monday, the 8th a Friday, the 9th a Saturday.
    const Case cases[] = {
        {"weekdays on a Monday", kWeekdays, 7, 0, 4, 7, 0, 0, 0, 0, "ringing 07:00"},
        {"weekdays on a Saturday", kWeekdays, 7, 0, 9, 7, 0, 0, 0, 0, ""},
        {"weekend on a Saturday", kWeekend, 7, 0, 9, 7, 0, 0, 0, 0, "ringing 07:00"},
        {"no day at all", 0, 7, 0, 4, 7, 0, 0, 0, 0, ""},
        {"Sunday only, late into Monday", 0x40, 23, 58, 3, 23, 57, 4, 0, 2, "ringing 23:58"},
        {"Monday only, late from Sunday", 0x01, 23, 58, 3, 23, 57, 4, 0, 2, ""},
        {"Sunday only, missed into Monday", 0x40, 23, 58, 3, 23, 57, 4, 0, 4, "missed 23:58"},
        {"Monday only, missed from Sunday: nothing to miss", 0x01, 23, 58, 3, 23, 57, 4, 0, 4, ""},
        {"Friday into the weekend", 0x10, 23, 59, 8, 23, 58, 9, 0, 1, "ringing 23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingRig rig;
        rig.state.AlarmDays = c.days;
        rig.state.AlarmHour = static_cast<std::uint16_t>(c.hour);
        rig.state.AlarmMinute = static_cast<std::uint16_t>(c.minute);
        if (c.lateDay == 0) {
            rig.at(c.day, c.h, c.m, 0);
            rig.at(c.day, c.hour, c.minute, 0);
        } else {
            rig.at(c.day, c.h, c.m, 0);
            rig.at(c.lateDay, c.lateH, c.lateM, 0);
        }
        EXPECT_EQ(rig.notices.calls, *c.heard ? Calls{c.heard} : Calls{});
    }
}

TEST(Ring, TheSkippedDay) {
    RingRig rig;
    rig.at(kMonday, 6, 0, 0);
    rig.engine.ToggleSkip();
    EXPECT_EQ(rig.state.AlarmSkip, "2024-03-04");
    auto next = rig.engine.NextDailyRing();
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->skipped);
    EXPECT_EQ(SkipCaption(*next), "略過下次響鬧（週一 07:00）");
    EXPECT_EQ(NextRingTip(rig.engine.NextSoundingRing()), "下次響鬧 週二 07:00（1天1小時後）");
    rig.engine.ToggleSkip();
    EXPECT_EQ(rig.state.AlarmSkip, "") << "taken back";
    EXPECT_EQ(NextRingTip(rig.engine.NextSoundingRing()), "下次響鬧 07:00（1小時後）");

    rig.engine.ToggleSkip();
    rig.at(kMonday, 7, 0, 0);
    EXPECT_TRUE(rig.notices.calls.empty()) << "the skipped ring";
    EXPECT_EQ(rig.state.AlarmSkip, "") << "gone once its moment passed";
    rig.at(kMonday + 1, 6, 59, 59);
    rig.at(kMonday + 1, 7, 0, 0);
    EXPECT_EQ(rig.notices.calls, Calls{"ringing 07:00"}) << "the day after rings";

    // A skip kept from an earlier run whose day has passed goes at the first tick.
    RingRig restarted;
    restarted.state.AlarmSkip = "2024-03-01";
    restarted.at(kMonday, 6, 0, 0);
    EXPECT_EQ(restarted.state.AlarmSkip, "");
    // One for a day still to come stays, and that day's ring is skipped.
    RingRig kept;
    kept.state.AlarmSkip = "2024-03-05";
    kept.at(kMonday, 6, 59, 59);
    kept.at(kMonday, 7, 0, 0);
    EXPECT_EQ(kept.notices.calls, Calls{"ringing 07:00"});
    kept.engine.StopSound();
    kept.at(kMonday + 1, 6, 59, 59);
    kept.at(kMonday + 1, 7, 0, 0);
    EXPECT_EQ(kept.notices.calls, (Calls{"ringing 07:00", "stopped"}));
    EXPECT_EQ(kept.state.AlarmSkip, "");
}

TEST(Ring, TheNextRingNamed) {
    struct Case {
        const char* name;
        std::uint8_t days;
        int day, h, m;
        const char* caption;  // the skip item's, "" for no ring to come
        const char* tip;
    };
    const Case cases[] = {
        {"later today", kEveryDay, kMonday, 22, 48, "略過下次響鬧（週二 07:00）", "下次響鬧 07:00（8小時12分鐘後）"},
        {"an hour off", kEveryDay, kMonday, 6, 0, "略過下次響鬧（週一 07:00）", "下次響鬧 07:00（1小時後）"},
        {"in its minute", kEveryDay, kMonday, 6, 59, "略過下次響鬧（週一 07:00）", "下次響鬧 07:00（1分鐘後）"},
        {"weekdays from Friday", kWeekdays, 8, 8, 0, "略過下次響鬧（週一 07:00）", "下次響鬧 週一 07:00（2天23小時後）"},
        {"no day chosen", 0, kMonday, 6, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingRig rig;
        rig.state.AlarmDays = c.days;
        rig.clock.setDate(2024, 3, c.day);
        rig.clock.set(c.h, c.m, 0);
        const auto next = rig.engine.NextDailyRing();
        EXPECT_EQ(next ? SkipCaption(*next) : "", c.caption);
        EXPECT_EQ(NextRingTip(rig.engine.NextSoundingRing()), c.tip);
    }
    RingRig off;
    off.state.AlarmOn = 0;
    EXPECT_FALSE(off.engine.NextDailyRing());
    EXPECT_EQ(NextRingTip(off.engine.NextSoundingRing()), "") << "nothing when the alarm is off";

    RingRig snoozed;
    snoozed.ringOn(kMonday);
    snoozed.engine.Snooze(10);
    EXPECT_EQ(NextRingTip(snoozed.engine.NextSoundingRing()), "下次響鬧 07:10（再響，10分鐘後）");
}

TEST(Ring, SummerTime) {
    struct Tick {
        int h, m, s, offset;
    };
    struct Case {
        const char* name;
        int hour, minute;  // the alarm
        std::vector<Tick> ticks;
        Calls heard;
    };
    const Case cases[] = {
        {"a moment jumped over at the change to summer time rings",
         2,
         30,
         {{1, 59, 59, 3600}, {3, 0, 0, 7200}},
         {"ringing 02:30"}},
        {"the hour repeated at the change back rings once",
         2,
         30,
         {{2, 29, 59, 7200}, {2, 30, 0, 7200}, {2, 59, 59, 7200}, {2, 0, 0, 3600}, {2, 29, 59, 3600}, {2, 30, 0, 3600}},
         {"ringing 02:30"}},
        {"a suspend over the change is late by the time that passed",
         7,
         0,
         {{1, 0, 0, 3600}, {8, 0, 0, 7200}},
         {"missed 07:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingRig rig;
        rig.state.AlarmHour = static_cast<std::uint16_t>(c.hour);
        rig.state.AlarmMinute = static_cast<std::uint16_t>(c.minute);
        rig.state.AlarmRingMinutes = 60;
        for (const Tick& t : c.ticks) {
            rig.clock.time.utcOffset = t.offset;
            rig.at(31, t.h, t.m, t.s);
        }
        EXPECT_EQ(rig.notices.calls, c.heard);
    }
}

TEST(Ring, AnAudioDeviceThatCannotBeOpenedIsNamed) {
    struct Case {
        const char* name;
        std::string file;
        Calls calls;
    };
    const Case cases[] = {
        {"with a file", kAlarm, {"file " + kAlarm, "open"}},
        {"with the clock's own sound", "", {"open alarm tone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingRig rig;
        rig.state.AlarmFile = c.file;
        rig.player.deviceFails = true;
        rig.at(kMonday, 6, 59, 59);
        std::string raised;
        try {
            rig.at(kMonday, 7, 0, 0);
        } catch (const PlayerError& e) {
            raised = e.what();
        }
        EXPECT_EQ(raised, "音效裝置無法使用，響鬧沒有聲音：Audio target 'x' not available");
        EXPECT_EQ(rig.player.calls, c.calls) << "the file is not blamed, nor the clock's own sound tried";
        EXPECT_TRUE(rig.engine.Ringing()) << "the alarm rings on, in its notification and on the clock";
    }
}

// The chime's manners: no chime in the quiet hours, across midnight, nor
// while the desktop asks for quiet; the alarm always rings.
TEST(Ring, TheChimeKeepsQuietHoursAndTheDesktopsQuiet) {
    struct Case {
        const char* name;
        int from, to;
        int hour;
        bool chimes;
    };
    const Case cases[] = {
        {"no quiet hours", 0, 0, 3, true},
        {"equal hours mean none", 9, 9, 9, true},
        {"the first quiet hour", 22, 7, 22, false},
        {"across midnight", 22, 7, 0, false},
        {"the last quiet hour", 22, 7, 6, false},
        {"the hour that ends them chimes", 22, 7, 7, true},
        {"the hour before them chimes", 22, 7, 21, true},
        {"within a day", 12, 14, 13, false},
        {"after them within a day", 12, 14, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingRig rig;
        rig.state.AlarmOn = 0;
        rig.state.ChimeOn = 1;
        rig.state.ChimeFile = kAlarm;
        rig.state.QuietFrom = c.from;
        rig.state.QuietTo = c.to;
        const int before = (c.hour + 23) % 24;
        rig.at(c.hour == 0 ? kMonday - 1 : kMonday, before, 59, 59);
        rig.at(kMonday, c.hour, 0, 0);
        EXPECT_EQ(rig.player.calls, c.chimes ? Calls({"file " + kAlarm, "open", "play"}) : Calls{});
        EXPECT_EQ(rig.doNotDisturb.asked, c.chimes ? 1 : 0) << "asked only for a chime that is due";
    }

    RingRig quiet;
    quiet.state.ChimeOn = 1;
    quiet.state.ChimeFile = kAlarm;
    quiet.state.AlarmHour = 9;
    quiet.doNotDisturb.quiet = true;
    quiet.at(kMonday, 7, 59, 59);
    quiet.at(kMonday, 8, 0, 0);
    EXPECT_TRUE(quiet.player.calls.empty()) << "the desktop asks for quiet";
    quiet.at(kMonday, 8, 59, 59);
    quiet.at(kMonday, 9, 0, 0);
    EXPECT_TRUE(quiet.engine.Ringing()) << "the alarm rings all the same";
    EXPECT_EQ(quiet.doNotDisturb.asked, 1) << "the alarm asks nothing";

    // An answer that comes late is for its own hour only, and never over a ring.
    RingRig late;
    late.state.ChimeOn = 1;
    late.state.ChimeFile = kAlarm;
    late.state.AlarmHour = 10;
    late.doNotDisturb.holdAnswers = true;
    late.at(kMonday, 7, 59, 59);
    late.at(kMonday, 8, 0, 0);
    late.clock.set(8, 0, 1);
    late.doNotDisturb.waiting.back()(false);
    EXPECT_EQ(late.player.calls, (Calls{"file " + kAlarm, "open", "play"}));
    late.at(kMonday, 9, 0, 0);
    late.at(kMonday, 10, 0, 0);  // the alarm rings before the answer for 9:00 came
    late.player.calls.clear();
    late.doNotDisturb.waiting.back()(false);
    EXPECT_TRUE(late.player.calls.empty());
}

}  // namespace
}  // namespace brontal
