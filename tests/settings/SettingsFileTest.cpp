// Load and save of the settings file: defaults, the value rules on real keys,
// what survives a run, the start-up pick and saves that cannot be done.
#include "settings/SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Unprivileged.h"
#include "clock/ClockError.h"
#include "settings/ReplaceFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;
using test::WriteWhole;

// The lines, each ended with eol.
std::string Joined(std::initializer_list<std::string_view> lines, const std::string& eol) {
    std::string text;
    for (const std::string_view line : lines) text.append(line).append(eol);
    return text;
}

// Drives LoadSettings and SaveSettings on a real file in a temporary folder, with a fake window
// and scripted random draws. The fixture holds path, window and random together: a load moves the
// window and fills the state, and a save takes its position from the same window, so a run is one
// load followed by one save. Expected states start from a plain ClockState with alarm hour 8,
// which is what a load gives without a file. Parameterized suites reuse the fixture for number
// rules, zoom and the start-up pick. Failing saves come from a step hook, a bad value or file
// modes in an unprivileged child.
ClockState Defaults() {
    ClockState state;
    state.AlarmHour = 8;
    return state;
}

// The members are shared by the helpers and the test bodies of one test. GoogleTest builds a new
// fixture for each test and each parameter, so neither a file nor a window move carries over.
class SettingsFileTest : public testing::Test {
protected:
    // Loads the file as start-up does, at the given hour.
    ClockState load(std::uint16_t hour = 13) {
        // Starts from a plain ClockState, so whatever differs from it afterwards was set by
        // LoadSettings, the alarm hour 8 included.
        ClockState state;
        LoadSettings(path, state, window, hour, random);
        return state;
    }
    // One run: load at start, save at the end with the window where it stands.
    void run(std::uint16_t hour = 13) {
        const ClockState state = load(hour);
        // The position comes from the window and not from the state: X and Y reach the file
        // through the move that the load made.
        SaveSettings(path, state, window.position(), hour);
    }

    test::TempDir dir;
    // Must stay declared after dir, since members are initialized in declaration order and this
    // one calls dir.file().
    std::string path = dir.file("Brontal.ini");
    test::FakeWindow window;
    test::ScriptedRandom random;
};

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndARunWritesAllKeysInOrder) {
    EXPECT_EQ(load(), Defaults());
    // The exact list proves a single move. The place is the centred default: (442, 314) leaves 140
    // pixels for the window on a 1024 by 768 screen, as (1024 - 140) / 2 = 442 and (768 - 140) / 2
    // = 314.
    EXPECT_EQ(window.moves, (std::vector<Point>{{442, 314}}));
    EXPECT_FALSE(std::filesystem::exists(path));

    // This loads a second time before it saves. The check above has to come first, because the
    // save is what creates the file.
    run(13);
    EXPECT_EQ(ReadWhole(path),
              "[Brontal]\nChara=0\nTop=0\nBottom=0\nCharaTop=0\nDigital=0\nDate=0\nFuyo=0\nX=442\nY=314\n"
              "Alam=0\nJiho=0\nHoure=8\nMin=0\nAfile=\nJfile=\nRandom=0\nTime=13\n");
}

TEST_F(SettingsFileTest, DefaultPositionCentresTheWindowOnTheScreen) {
    // The rows fit (screen - 140) / 2 on both axes. 1366 gives 613. The odd 1023 gives 883 / 2,
    // cut to 441. A screen of 100 is smaller than the window and gives -20, so the default is not
    // clamped to the screen's edge.
    for (const auto& [screen, position] :
         {std::pair{Size{1366, 768}, Point{613, 314}}, std::pair{Size{1023, 767}, Point{441, 313}},
          std::pair{Size{100, 100}, Point{-20, -20}}}) {
        // Hides the fixture's window, because the screen size is set when the fake is constructed.
        test::FakeWindow window(screen);
        ClockState state;
        LoadSettings(path, state, window, 0, random);
        EXPECT_EQ(window.moves, std::vector<Point>{position});
    }
}

TEST_F(SettingsFileTest, EveryKeyReadsIntoItsField) {
    // Each key gets a value other than its default, except Random. Time=3 differs from the hour 13
    // that load() passes, so Random=1 would start a pick and Chara=11 could no longer be checked.
    WriteWhole(path,
               "[Brontal]\nChara=11\nTop=1\nBottom=1\nCharaTop=1\nDigital=1\nDate=1\nFuyo=1\nX=-5\nY=2000\n"
               "Alam=1\nJiho=1\nHoure=23\nMin=59\nAfile=/a/alarm.wav\nJfile=/a/chime.wav\nRandom=0\nTime=3\n");
    // A plain ClockState and not Defaults(), as the alarm hour is set from the file here too.
    ClockState expected;
    expected.Chara = 11;
    expected.StayOnTop = expected.StayAtBottom = expected.CharaInFront = 1;
    expected.ShowDigital = expected.ShowDate = expected.Floating = 1;
    expected.AlarmOn = expected.ChimeOn = 1;
    expected.AlarmHour = 23;
    expected.AlarmMinute = 59;
    expected.AlarmFile = "/a/alarm.wav";
    expected.ChimeFile = "/a/chime.wav";
    EXPECT_EQ(load(), expected);
    // A negative X and a Y far below the screen are taken as they stand.
    EXPECT_EQ(window.moves, (std::vector<Point>{{-5, 2000}}));
}

// One line of the file and its two outcomes: the state after a load and the line after a run. They
// can differ in form, as Houre=0x0A reads as 10 and is written back as Houre=10. The views point
// at string literals, which outlive the test registry.
struct ValueCase {
    std::string_view name;
    std::string_view line;                   // in section "Brontal"
    std::function<void(ClockState&)> reads;  // what it changes from the defaults
    std::string_view writtenBack;            // the key's line after a run
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from SettingsFileTest.
class SettingsValueTest : public SettingsFileTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(SettingsValueTest, ReadsAndWritesBack) {
    WriteWhole(path, "[Brontal]\n" + std::string(GetParam().line) + "\n");
    ClockState expected = Defaults();
    // The row changes a copy of the defaults, so the comparison also shows that no other field
    // moved. A row for X leaves the state alone, since X goes to the window and shows up only in
    // the line written back.
    GetParam().reads(expected);
    EXPECT_EQ(load(), expected);
    // Loads the untouched file again, then saves. The 16-bit rows show the effect: 65545 is 65536
    // + 9, so hour 9 is stored and written, and Min=-1 becomes 65535.
    run();
    // The line breaks on both sides make this match a whole line. A bare search for Top=0 would
    // also be satisfied by CharaTop=0.
    EXPECT_NE(ReadWhole(path).find("\n" + std::string(GetParam().writtenBack) + "\n"), std::string::npos)
        << ReadWhole(path);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsValueTest,
    testing::Values(
        ValueCase{"Houre 0x0A", "Houre=0x0A", [](ClockState& s) { s.AlarmHour = 10; }, "Houre=10"},
        ValueCase{"Houre $a", "Houre=$a", [](ClockState& s) { s.AlarmHour = 10; }, "Houre=10"},
        ValueCase{"Houre space 7", "Houre= 7", [](ClockState& s) { s.AlarmHour = 7; }, "Houre=7"},
        ValueCase{"Houre quoted space 7", "Houre=\" 7\"", [](ClockState& s) { s.AlarmHour = 7; }, "Houre=7"},
        ValueCase{"Houre 7h", "Houre=7h", [](ClockState&) {}, "Houre=8"},
        ValueCase{"Houre 0x alone", "Houre=0x", [](ClockState&) {}, "Houre=8"},
        ValueCase{"Top yes", "Top=yes", [](ClockState&) {}, "Top=0"},
        ValueCase{"Top 2", "Top=2", [](ClockState& s) { s.StayOnTop = 1; }, "Top=1"},
        ValueCase{"Chara -1", "Chara=-1", [](ClockState& s) { s.Chara = -1; }, "Chara=-1"},
        ValueCase{"Chara out of range kept", "Chara=20", [](ClockState& s) { s.Chara = 20; }, "Chara=20"},
        ValueCase{"Min -1", "Min=-1", [](ClockState& s) { s.AlarmMinute = 65535; }, "Min=65535"},
        ValueCase{"Houre low 16 bits", "Houre=65545", [](ClockState& s) { s.AlarmHour = 9; }, "Houre=9"},
        ValueCase{"X one above the largest", "X=2147483648", [](ClockState&) {}, "X=442"},
        ValueCase{"X the smallest", "X=-2147483648", [](ClockState&) {}, "X=-2147483648"},
        ValueCase{"Afile bytes", "Afile=C:\\\xad\xb5\\a.wav", [](ClockState& s) { s.AlarmFile = "C:\\\xad\xb5\\a.wav"; },
                  "Afile=C:\\\xad\xb5\\a.wav"},
        ValueCase{"Afile empty", "Afile=", [](ClockState&) {}, "Afile="}),
    [](const testing::TestParamInfo<ValueCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

// The zoom reads by the number rule within 1..4, else as 1, and is written
// only when it is not 1: a file without it stays without it.
struct ZoomCase {
    std::string_view name;
    std::string_view line;              // in section "Brontal", before "Chara=3"
    // When set, it wins over the file's line, and the save then writes it or drops the line: 1
    // given over Zoom=2 leaves no zoom line.
    std::optional<std::int32_t> given;  // on the command line
    std::int32_t reads;
    // Empty means that no zoom line may remain, be it one that was 1, out of range or not a
    // number.
    std::optional<std::string_view> kept;  // the zoom's line after a run, if any
};

void PrintTo(const ZoomCase& c, std::ostream* out) { *out << c.name; }

// Calls LoadSettings directly in its test, because the fixture's load() has no parameter for a
// given zoom.
class SettingsZoomTest : public SettingsFileTest, public testing::WithParamInterface<ZoomCase> {};

TEST_P(SettingsZoomTest, ReadsInRangeAndIsWrittenOnlyWhenNotOne) {
    const ZoomCase& c = GetParam();
    WriteWhole(path, "[Brontal]\n" + std::string(c.line) + "Chara=3\n");
    ClockState state;
    LoadSettings(path, state, window, 13, random, c.given);
    EXPECT_EQ(state.Zoom, c.reads);
    SaveSettings(path, state, window.position(), 13);
    const std::string saved = ReadWhole(path);
    std::string zoomLines;
    // Joins the zoom lines without a separator. A duplicate would give text such as Zoom=2Zoom=3
    // and fail the comparison below, where a plain search would miss it.
    for (std::size_t at = saved.find("Zoom"); at != std::string::npos; at = saved.find("Zoom", at + 1))
        zoomLines += saved.substr(at, saved.find('\n', at) - at);
    EXPECT_EQ(zoomLines, c.kept.value_or("")) << saved;
    // With position 0 rfind can match at the very start only, so this checks that the section
    // header is still the first line.
    EXPECT_EQ(saved.rfind("[Brontal]\n", 0), 0u) << saved;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsZoomTest,
    testing::Values(
        ZoomCase{"none", "", std::nullopt, 1, std::nullopt},
        ZoomCase{"2", "Zoom=2\n", std::nullopt, 2, "Zoom=2"},
        ZoomCase{"4 in hex", "zoom=$4\n", std::nullopt, 4, "Zoom=4"},
        ZoomCase{"1 goes", "Zoom=1\n", std::nullopt, 1, std::nullopt},
        ZoomCase{"0 reads as 1", "Zoom=0\n", std::nullopt, 1, std::nullopt},
        ZoomCase{"5 reads as 1", "Zoom=5\n", std::nullopt, 1, std::nullopt},
        ZoomCase{"-2 reads as 1", "Zoom=-2\n", std::nullopt, 1, std::nullopt},
        ZoomCase{"no number reads as 1", "Zoom=big\n", std::nullopt, 1, std::nullopt},
        ZoomCase{"given 3 over none", "", 3, 3, "Zoom=3"},
        ZoomCase{"given 1 over 2: the old line goes", "Zoom=2\n", 1, 1, std::nullopt},
        ZoomCase{"given 2 over 4", "Zoom=4\n", 2, 2, "Zoom=2"}),
    [](const testing::TestParamInfo<ZoomCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

// The keys of the alarm's and the desktop's options read within their range, else as their default,
// and are written after the zoom only when they differ from their default.
struct OptionKeyCase {
    std::string_view name;
    std::string_view line;  // in section "Brontal"
    std::function<bool(const ClockState&)> reads;
    std::string_view kept;  // the key's line after a run, or ""
};

void PrintTo(const OptionKeyCase& c, std::ostream* out) { *out << c.name; }

class SettingsOptionKeyTest : public SettingsFileTest, public testing::WithParamInterface<OptionKeyCase> {};

TEST_P(SettingsOptionKeyTest, ReadsInRangeAndIsWrittenOnlyWhenNotTheDefault) {
    const OptionKeyCase& c = GetParam();
    WriteWhole(path, "[Brontal]\nZoom=2\n" + std::string(c.line) + "Chara=3\n");
    const ClockState state = load();
    EXPECT_TRUE(c.reads(state));
    SaveSettings(path, state, window.position(), 13);
    const std::string saved = ReadWhole(path);
    const std::size_t zoom = saved.find("Zoom=2\n");
    ASSERT_NE(zoom, std::string::npos) << saved;
    const std::string key(c.line.substr(0, c.line.find('=')));
    const std::size_t at = saved.find(key + "=");
    EXPECT_EQ(at == std::string::npos ? "" : saved.substr(at, saved.find('\n', at) - at), c.kept) << saved;
    if (!c.kept.empty()) {
        EXPECT_GT(at, zoom) << "after the zoom";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsOptionKeyTest,
    testing::Values(
        OptionKeyCase{"weekdays", "Adays=1111100\n", [](const ClockState& s) { return s.AlarmDays == kWeekdays; }, "Adays=1111100"},
        OptionKeyCase{"Sunday only", "Adays=0000001\n", [](const ClockState& s) { return s.AlarmDays == 0x40; }, "Adays=0000001"},
        OptionKeyCase{"no day", "Adays=0000000\n", [](const ClockState& s) { return s.AlarmDays == 0; }, "Adays=0000000"},
        OptionKeyCase{"every day goes", "Adays=1111111\n", [](const ClockState& s) { return s.AlarmDays == kEveryDay; }, ""},
        OptionKeyCase{"six days read as every day", "Adays=111111\n", [](const ClockState& s) { return s.AlarmDays == kEveryDay; }, ""},
        OptionKeyCase{"a 2 reads as every day", "Adays=1121111\n", [](const ClockState& s) { return s.AlarmDays == kEveryDay; }, ""},
        OptionKeyCase{"a skipped day", "Askip=2027-01-05\n", [](const ClockState& s) { return s.AlarmSkip == "2027-01-05"; }, "Askip=2027-01-05"},
        OptionKeyCase{"no such date", "Askip=2027-02-30\n", [](const ClockState& s) { return s.AlarmSkip.empty(); }, ""},
        OptionKeyCase{"no date", "Askip=tomorrow\n", [](const ClockState& s) { return s.AlarmSkip.empty(); }, ""},
        OptionKeyCase{"ring time", "Aring=30\n", [](const ClockState& s) { return s.AlarmRingMinutes == 30; }, "Aring=30"},
        OptionKeyCase{"ring time 61 reads as 10", "Aring=61\n", [](const ClockState& s) { return s.AlarmRingMinutes == 10; }, ""},
        OptionKeyCase{"ring time 0 reads as 10", "Aring=0\n", [](const ClockState& s) { return s.AlarmRingMinutes == 10; }, ""},
        OptionKeyCase{"snooze", "Snooze=15\n", [](const ClockState& s) { return s.SnoozeMinutes == 15; }, "Snooze=15"},
        OptionKeyCase{"snooze of 5 goes", "Snooze=5\n", [](const ClockState& s) { return s.SnoozeMinutes == 5; }, ""},
        OptionKeyCase{"snooze no number", "Snooze=soon\n", [](const ClockState& s) { return s.SnoozeMinutes == 5; }, ""},
        OptionKeyCase{"volume", "Avol=35\n", [](const ClockState& s) { return s.AlarmVolume == 35; }, "Avol=35"},
        OptionKeyCase{"volume 101 reads as 100", "Avol=101\n", [](const ClockState& s) { return s.AlarmVolume == 100; }, ""},
        OptionKeyCase{"fade-in", "Afade=60\n", [](const ClockState& s) { return s.AlarmFadeSeconds == 60; }, "Afade=60"},
        OptionKeyCase{"fade-in -1 reads as 0", "Afade=-1\n", [](const ClockState& s) { return s.AlarmFadeSeconds == 0; }, ""},
        OptionKeyCase{"click-through", "Through=1\n", [](const ClockState& s) { return s.ClickThrough == 1; }, "Through=1"},
        OptionKeyCase{"click-through 2 reads as off", "Through=2\n", [](const ClockState& s) { return s.ClickThrough == 0; }, ""},
        OptionKeyCase{"out of the task bar", "Taskbar=0\n", [](const ClockState& s) { return s.InTaskbar == 0; }, "Taskbar=0"},
        OptionKeyCase{"in the task bar goes", "Taskbar=1\n", [](const ClockState& s) { return s.InTaskbar == 1; }, ""},
        OptionKeyCase{"task bar malformed reads as in it", "Taskbar=no\n", [](const ClockState& s) { return s.InTaskbar == 1; }, ""},
        OptionKeyCase{"on every workspace", "Sticky=1\n", [](const ClockState& s) { return s.OnEveryWorkspace == 1; }, "Sticky=1"},
        OptionKeyCase{"opacity", "Opacity=75\n", [](const ClockState& s) { return s.Opacity == 75; }, "Opacity=75"},
        OptionKeyCase{"opacity 19 reads as 100", "Opacity=19\n", [](const ClockState& s) { return s.Opacity == 100; }, ""},
        OptionKeyCase{"quiet from", "Jfrom=22\n", [](const ClockState& s) { return s.QuietFrom == 22; }, "Jfrom=22"},
        OptionKeyCase{"quiet to", "Jto=7\n", [](const ClockState& s) { return s.QuietTo == 7; }, "Jto=7"},
        OptionKeyCase{"quiet to 24 reads as 0", "Jto=24\n", [](const ClockState& s) { return s.QuietTo == 0; }, ""}),
    [](const testing::TestParamInfo<OptionKeyCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

// The default place centres the window of its zoomed size.
TEST_F(SettingsFileTest, DefaultPositionCentresTheZoomedWindow) {
    ClockState state;
    LoadSettings(path, state, window, 0, random, 2);
    // Zoom 2 makes the window 280 wide and high: (1024 - 280) / 2 = 372 and (768 - 280) / 2 = 244.
    EXPECT_EQ(window.moves, (std::vector<Point>{{372, 244}}));
    WriteWhole(path, "[Brontal]\nZoom=3\n");
    // A second window keeps its own list of moves, so the next check sees a single entry: zoom 3
    // is 420, giving 302 and 174.
    test::FakeWindow other;
    LoadSettings(path, state, other, 0, random);
    EXPECT_EQ(other.moves, (std::vector<Point>{{302, 174}}));
}

TEST_F(SettingsFileTest, ARunKeepsUnknownKeysCommentsAndLineEndings) {
    for (const std::string eol : {"\n", "\r\n"}) {
        WriteWhole(path, Joined({"; my note", "[brontal]", "Chara=3", "Extra = keep me", "", "[Other]", "Top=1"}, eol));
        run(13);
        EXPECT_EQ(ReadWhole(path),
                  Joined({"; my note", "[brontal]", "Chara=3", "Extra = keep me", "Top=0", "Bottom=0", "CharaTop=0",
                          "Digital=0", "Date=0", "Fuyo=0", "X=442", "Y=314", "Alam=0", "Jiho=0", "Houre=8", "Min=0",
                          "Afile=", "Jfile=", "Random=0", "Time=13", "", "[Other]", "Top=1"},
                         eol));
    }
}

// The draws are the numbers the generator will hand out, in order. An empty list means the start
// must not draw.
struct PickCase {
    std::string_view name;
    std::string_view file;
    std::uint16_t hour;
    std::deque<std::uint32_t> draws;
    std::int32_t chara;
};

void PrintTo(const PickCase& c, std::ostream* out) { *out << c.name; }

class StartUpPickTest : public SettingsFileTest, public testing::WithParamInterface<PickCase> {};

TEST_P(StartUpPickTest, PicksOnlyWhenTheHourChanged) {
    WriteWhole(path, "[Brontal]\n" + std::string(GetParam().file));
    // Has to precede the load, which passes this same member to LoadSettings.
    random = test::ScriptedRandom(GetParam().draws);
    EXPECT_EQ(load(GetParam().hour).Chara, GetParam().chara);
    // Every scripted draw must be used and no more. With Chara=5 and draws 5, 5, 9 the pick
    // repeats while it gets the current character, so it takes three draws and ends at 9.
    EXPECT_EQ(random.draws, static_cast<int>(GetParam().draws.size()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpPickTest,
    testing::Values(PickCase{"same hour keeps the character", "Random=1\nChara=5\nTime=13\n", 13, {}, 5},
                    PickCase{"other hour picks another", "Random=1\nChara=5\nTime=12\n", 13, {5, 5, 9}, 9},
                    PickCase{"no Time is hour 0", "Random=1\nChara=5\n", 0, {}, 5},
                    PickCase{"Time compared on its low 16 bits", "Random=1\nChara=5\nTime=65549\n", 13, {}, 5},
                    PickCase{"Time of another hour in its low 16 bits", "Random=1\nChara=5\nTime=65548\n", 13, {2}, 2},
                    PickCase{"Random off never picks", "Random=0\nChara=5\nTime=12\n", 13, {}, 5},
                    PickCase{"out of range character takes the first draw", "Random=1\nChara=20\nTime=1\n", 2, {12},
                             12}),
    [](const testing::TestParamInfo<PickCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

ReplaceStep failingStep;

TEST_F(SettingsFileTest, FailingSaveLeavesTheOldFileWhole) {
    // Lacks most keys and holds one of its own, so even a partly applied save would change the
    // text.
    const std::string before = "[Brontal]\nChara=1\nTop=0\nBottom=0\nMine=x\n";
    ClockState state = Defaults();
    state.Chara = 2;
    state.StayOnTop = 1;
    for (ReplaceStep step : {ReplaceStep::CreateTemporary, ReplaceStep::WriteTemporary, ReplaceStep::FlushTemporary,
                             ReplaceStep::CloseTemporary, ReplaceStep::Rename}) {
        // Written again for each step, so that one step's outcome cannot hide the next one's.
        WriteWhole(path, before);
        failingStep = step;
        // The lambda captures nothing and therefore reads the step from a variable at namespace
        // scope. Returning true makes that step fail.
        SetReplaceStepHookForTesting([](ReplaceStep at) { return at == failingStep; });
        try {
            SaveSettings(path, state, {0, 0}, 13);
            ADD_FAILURE() << "no error at step " << static_cast<int>(step);
        } catch (const WriteError& error) {
            EXPECT_EQ(error.what(), path + " に書き込めません");
        }
        // The hook is global state. Left in place, it would go on failing saves in later tests of
        // the same process.
        SetReplaceStepHookForTesting(nullptr);
        EXPECT_EQ(ReadWhole(path), before) << "step " << static_cast<int>(step);
        // No temporary file may stay behind, whichever step failed.
        EXPECT_EQ(dir.names(), std::set<std::string>{"Brontal.ini"});
    }
}

TEST_F(SettingsFileTest, PathWithALineBreakKeepsItsOldValueAndTheOtherKeysAreSaved) {
    WriteWhole(path, "[Brontal]\r\nAfile=/old/alarm.wav\r\nChara=1\r\nMine=x\r\n");
    ClockState state = Defaults();
    state.Chara = 4;
    state.AlarmFile = "/home/u/new\nline.wav";
    state.ChimeFile = "/home/u/chime.wav";
    state.RandomChara = 1;
    try {
        // The refused value does not stop the save: the other keys are written first and the error
        // comes at the end, naming the key.
        SaveSettings(path, state, {10, 20}, 13);
        ADD_FAILURE() << "no error";
    } catch (const ValueError& error) {
        EXPECT_EQ(error.what(), path + " の Afile に改行または NUL 文字を含む値は書き込めません");
    }
    // Afile stays in its old place with its old value and is not appended again, so Jfile follows
    // Min directly among the added keys.
    EXPECT_EQ(ReadWhole(path),
              "[Brontal]\r\nAfile=/old/alarm.wav\r\nChara=4\r\nMine=x\r\nTop=0\r\nBottom=0\r\nCharaTop=0\r\n"
              "Digital=0\r\nDate=0\r\nFuyo=0\r\nX=10\r\nY=20\r\nAlam=0\r\nJiho=0\r\nHoure=8\r\nMin=0\r\n"
              "Jfile=/home/u/chime.wav\r\nRandom=1\r\nTime=13\r\n");
}

// Leaves the file exactly as it was and says which file could not be saved.
void ExpectSaveRefused(const std::string& path, const std::string& before) {
    // The child loads and saves by itself and reports one string. An exception comes back as its
    // message behind the prefix "exception: ", and no value means that the child could not change
    // its user.
    const std::optional<std::string> result = test::RunUnprivileged([&] {
        ClockState state;
        test::FakeWindow window;
        test::ScriptedRandom random;
        LoadSettings(path, state, window, 13, random);
        // Both callers write Chara=4. Any other value means the child could not read the file, and
        // the refusal would then prove nothing about saving.
        if (state.Chara != 4) return std::string("load did not read the file");
        state.Chara = 7;
        SaveSettings(path, state, window.position(), 13);
        return std::string("saved");
    });
    ASSERT_TRUE(result.has_value()) << "could not drop to an unprivileged user";
    EXPECT_EQ(*result, "exception: " + path + " に書き込めません");
    EXPECT_EQ(ReadWhole(path), before);
}

TEST_F(SettingsFileTest, SaveInAReadOnlyFolderFailsAndChangesNothing) {
    const std::string before = "[Brontal]\nChara=4\n";
    WriteWhole(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);  // the file itself may be written
    // Leaves the folder readable and searchable, so the load works and just the making of a new
    // file in it fails.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    if (!test::FolderRefusesNewFiles(dir.path())) {
        // As root the child drops to nobody, for whom the modes do apply.
        ASSERT_NE(::geteuid(), 0u) << "the unprivileged child could still write";
        GTEST_SKIP() << "file modes do not apply to this user";
    }
    ExpectSaveRefused(path, before);
    EXPECT_EQ(dir.names(), std::set<std::string>{"Brontal.ini"});
}

TEST_F(SettingsFileTest, SaveOfAReadOnlyFileFailsAndChangesNothing) {
    const std::string before = "[Brontal]\nChara=4\n";
    WriteWhole(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // A rename needs write permission on the folder alone, and here that is granted. The refusal
    // therefore has to come from the mode of the file itself.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::optional<std::string> canWrite =
        test::RunUnprivileged([&] { return std::string(::access(path.c_str(), W_OK) == 0 ? "yes" : "no"); });
    // An empty optional also compares unequal to "no", so a child that could not change its user
    // ends here too.
    if (canWrite != "no") {
        ASSERT_NE(::geteuid(), 0u) << "the unprivileged child could still write";
        GTEST_SKIP() << "file modes do not apply to this user";
    }
    ExpectSaveRefused(path, before);
    EXPECT_EQ(dir.names(), std::set<std::string>{"Brontal.ini"});
}

}  // namespace
}  // namespace brontal
