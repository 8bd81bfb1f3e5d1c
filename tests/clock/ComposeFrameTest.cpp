/*
 * Pins down where the hands end and in what order a frame is drawn. The end points are computed
 * directly and compared with a table. For whole frames, the fixture hands ComposeFrame surfaces
 * that write their calls into one shared log, and the tests compare its lines as text. The log is
 * emptied before each composition, while the clock state carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "clock/ComposeFrame.h"
#include "tests/support/RecordingSurface.h"

namespace brontal {
namespace {

using test::Log;
using test::RecordingSurface;

// The face of 140x140 puts the centre at 70,70, on which the expected coordinates below rest.
ClockState Initialised() {
    ClockState s;
    InitialiseClockState(s, 140, 140, 0);
    return s;
}

struct HandCase {
    const char* name;
    int hour, minute, second;
    Point secondEnd, minuteEnd, hourEnd;
};

// End points of all three hands; (-1,-1) where a case does not check that hand.
const HandCase kHandCases[] = {
    {"12:00:00 all at twelve", 12, 0, 0, {70, 20}, {70, 20}, {70, 35}},
    {"second 5 ends at (95,27)", 12, 0, 5, {95, 27}, {70, 20}, {70, 35}},
    {"second 15 ends at (120,70)", 12, 0, 15, {120, 70}, {-1, -1}, {-1, -1}},
    {"second 30 ends at (70,120)", 12, 0, 30, {70, 120}, {-1, -1}, {-1, -1}},
    {"second 45 ends at (20,70)", 12, 0, 45, {20, 70}, {-1, -1}, {-1, -1}},
    {"second 55 ends at (45,27)", 12, 0, 55, {45, 27}, {-1, -1}, {-1, -1}},
    {"3:40 hour hand", 3, 40, 0, {-1, -1}, {-1, -1}, {102, 81}},
    {"9:20 hour hand", 9, 20, 0, {-1, -1}, {-1, -1}, {36, 64}},
    {"23:59 hour hand at index 350", 23, 59, 0, {-1, -1}, {-1, -1}, {64, 36}},
    {"12:19 still at twelve", 12, 19, 0, {-1, -1}, {-1, -1}, {70, 35}},
    {"12:20 ten degrees on", 12, 20, 0, {-1, -1}, {-1, -1}, {76, 36}},
    {"0:20 equals 12:20", 0, 20, 0, {-1, -1}, {-1, -1}, {76, 36}},
    {"0:59 equals 12:59", 0, 59, 0, {-1, -1}, {-1, -1}, {81, 38}},
};

TEST(ComposeFrame, HandEndPoints) {
    const ClockState s = Initialised();
    for (const auto& c : kHandCases) {
        SCOPED_TRACE(c.name);
        if (c.secondEnd.x >= 0) {
            // A second is six degrees, so second 5 reads index 30. The offsets are 50 * 0.5 = 25
            // and 50 * 0.866 = 43.3; the latter is cut to 43 before it is taken from 70, which
            // gives 95,27.
            EXPECT_EQ(HandEnd(s, 6 * c.second, 50), c.secondEnd);
        }
        if (c.minuteEnd.x >= 0) {
            EXPECT_EQ(HandEnd(s, 6 * c.minute, 50), c.minuteEnd);
        }
        if (c.hourEnd.x >= 0) {
            // The hour hand moves ten degrees every twenty minutes: 3:40 is 90 + 20 = 110, and
            // 12:19 is still 0. At 110 the offsets 32.9 and 11.97 are cut to 32 and 11, which
            // gives 102,81.
            EXPECT_EQ(HandEnd(s, HourAngleIndex(c.hour, c.minute), 35), c.hourEnd);
        }
    }
    EXPECT_EQ(HourAngleIndex(23, 59), 350);
    for (int m = 0; m < 60; ++m) EXPECT_EQ(HourAngleIndex(0, m), HourAngleIndex(12, m));
}

TEST(ComposeFrame, DoubleTablesWouldMissSecondFive) {
    // The float rounding of the table is what puts second 5 at x = 95.
    const double exact = std::sin(30 * 3.14159265358979323846 / 180.0) * 50;  // 24.999999...
    EXPECT_EQ(70 + static_cast<int>(exact), 94);
}

class FrameFixture : public ::testing::Test {
protected:
    // Declared first because the surfaces below are constructed with it, and members are built in
    // the order of their declaration.
    Log log;
    RecordingSurface sheet{"sheet", log}, mask{"mask", log}, dial{"dial", log}, back{"back", log},
        window{"window", log};
    FrameSurfaces surfaces{sheet, mask, dial, back, window};
    ClockState state = Initialised();

    // Returns fixed strings whatever the time, so the expected text lines depend neither on a
    // locale nor on the hands.
    struct Formats final : TextFormats {
        std::string time = "10:08:37";
        std::string date = "12/22/26";
        std::string timeText(const LocalTime&) override { return time; }
        std::string dateText(const LocalTime&) override { return date; }
    } formats;

    // Returns a copy, so a frame can be kept while the next composition clears the log.
    Log compose(int h, int m, int s) {
        log.clear();
        LocalTime t;
        t.hour = static_cast<std::uint16_t>(h);
        t.minute = static_cast<std::uint16_t>(m);
        t.second = static_cast<std::uint16_t>(s);
        ComposeFrame(state, surfaces, formats, t);
        return log;
    }
};

TEST_F(FrameFixture, BehindTheHandsWithBothTexts) {
    state.Chara = 7;
    state.ShowDigital = 1;
    state.ShowDate = 1;
    // Each later step is drawn over the earlier ones: dial, figure, texts, then second, minute and
    // hour hand. The mask has to come before the sheet, as the AND clears the place that the OR
    // fills. Character 7 is the last cell of the first row, at 7 * 32 = 224.
    const Log expected = {
        "back: text colour 128,128,0",
        "back: transparent",
        "back: bold",
        "back: copy dial 0,0 140x140 to 0,0",
        "back: and mask 224,0 32x56 to 54,42",
        "back: or sheet 224,0 32x56 to 54,42",
        "back: text 46,28 10:08:37",
        "back: text 46,100 12/22/26",
        "back: pen 0,0,128 1",
        "back: move 70,70",
        "back: line 95,27",
        "back: pen 128,0,0 3",
        "back: move 70,70",
        "back: line 70,20",
        "back: pen 128,0,0 3",
        "back: move 70,70",
        "back: line 70,35",
        "window: present back rows 0-139",
    };
    EXPECT_EQ(compose(12, 0, 5), expected);
}

TEST_F(FrameFixture, InFrontWithoutTextsStillSetsTextStyle) {
    state.Chara = 12;
    state.CharaInFront = 1;
    const Log frame = compose(3, 40, 0);
    // The figure now follows the hands and so covers them. The three text settings come even
    // though no text is drawn. Character 12 is the fifth cell of the second row: x is 4 * 32 = 128
    // and y is 56.
    const Log expected = {
        "back: text colour 128,128,0",
        "back: transparent",
        "back: bold",
        "back: copy dial 0,0 140x140 to 0,0",
        "back: pen 0,0,128 1",
        "back: move 70,70",
        "back: line 70,20",
        "back: pen 128,0,0 3",
        "back: move 70,70",
        "back: line 27,95",
        "back: pen 128,0,0 3",
        "back: move 70,70",
        "back: line 102,81",
        "back: and mask 128,56 32x56 to 54,42",
        "back: or sheet 128,56 32x56 to 54,42",
        "window: present back rows 0-139",
    };
    EXPECT_EQ(frame, expected);
}

TEST_F(FrameFixture, CentredTextIsTruncatedTowardZero) {
    state.ShowDigital = 1;
    // The odd width gives (140 - 57) / 2 = 41.5 and the even one (140 - 58) / 2 = 41, so both
    // texts must start at 41.
    for (const int width : {57, 58}) {
        RecordingSurface measured{"back", log, width};
        // Stands in for the back surface under the same name and log, but with a chosen text
        // width.
        FrameSurfaces s{sheet, mask, dial, measured, window};
        log.clear();
        formats.time = "x";
        ComposeFrame(state, s, formats, LocalTime{});
        EXPECT_NE(std::find(log.begin(), log.end(), "back: text 41,28 x"), log.end()) << "width " << width;
    }
}

TEST_F(FrameFixture, CharacterRectangleIsFixedAndOutOfRangeDrawsNoFigure) {
    for (int chara = 0; chara < 13; ++chara) {
        state.Chara = chara;
        const Log frame = compose(chara, chara * 4, chara * 3);
        // Entries 0 to 3 are the text settings and the dial, so 4 and 5 are the mask and the sheet
        // while the figure is behind the hands. The point 54,42 centres a 32x56 cell on the face:
        // (140 - 32) / 2 and (140 - 56) / 2.
        EXPECT_EQ(frame[4].substr(frame[4].size() - 8), "to 54,42") << chara;
        EXPECT_EQ(frame[5].substr(frame[5].size() - 8), "to 54,42") << chara;
    }
    // The values -1 and 13 lie just outside the valid numbers 0 to 12. The frame must still be
    // finished and presented.
    for (const int chara : {-1, 13, 20}) {
        state.Chara = chara;
        const Log frame = compose(1, 2, 3);
        EXPECT_EQ(std::count_if(frame.begin(), frame.end(),
                                [](const std::string& l) { return l.find("mask") != std::string::npos; }),
                  0)
            << chara;
        EXPECT_EQ(frame.back(), "window: present back rows 0-139");
    }
}

}  // namespace
}  // namespace brontal
