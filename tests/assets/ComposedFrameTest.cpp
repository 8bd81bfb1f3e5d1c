// Frames composed from the shipped pictures: the figure comes exactly from its
// own cell, and the dial is untouched outside the figure's silhouette.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "PixelSurface.h"
#include "assets/Pictures.h"
#include "clock/ClockState.h"
#include "clock/ComposeFrame.h"
#include "clock/Roster.h"

namespace {

using brontal::test::PixelSurface;

// Gives the same two texts whatever time it is asked for, so the frame does not depend on the
// machine's locale.
class FixedFormats : public brontal::TextFormats {
public:
    std::string timeText(const brontal::LocalTime&) override { return "10:08:36"; }
    std::string dateText(const brontal::LocalTime&) override { return "5/17/24"; }
};

// The character and whether it stands in front of the hands.
class ComposedFrame : public testing::TestWithParam<std::tuple<int, bool>> {};

// Composes one frame with both texts shown, then compares the window pixel by pixel with the
// pictures it was made from. Hands and texts are checked by count alone: the loop expects plain
// dial where they would fall, so it relies on surfaces that do not paint them.
TEST_P(ComposedFrame, ShowsTheFigureFromItsCellAndTheDialEverywhereElse) {
    brontal::ClockState state;
    brontal::InitialiseClockState(state, brontal::kClientWidth, brontal::kClientHeight, 0);
    state.Chara = std::get<0>(GetParam());
    state.CharaInFront = std::get<1>(GetParam());
    state.ShowDigital = 1;
    state.ShowDate = 1;

    const PixelSurface sheet(brontal::assets::Sheet());
    const PixelSurface mask(brontal::assets::Mask());
    const PixelSurface dial(brontal::assets::Dial());
    // Both start out white, so a coloured dial pixel that is never copied shows up as a mismatch.
    PixelSurface back(140, 140, 0xFFFFFF);
    PixelSurface window(140, 140, 0xFFFFFF);
    brontal::FrameSurfaces surfaces{sheet, mask, dial, back, window};
    FixedFormats formats;
    brontal::LocalTime time;
    time.hour = 10;
    time.minute = 8;
    time.second = 36;
    brontal::ComposeFrame(state, surfaces, formats, time);

    EXPECT_EQ(back.lines, 3);
    EXPECT_EQ(back.texts, 2);
    EXPECT_EQ(back.readsOutside + window.readsOutside, 0);
    const brontal::Point cell = brontal::kRoster[static_cast<std::size_t>(state.Chara)].cell;
    const brontal::Point origin = brontal::CharaOrigin(state);
    int figurePixels = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) {
            // Turns window coordinates into cell coordinates. If the origin were 54,42, window
            // pixel 60,50 would be 6,8 in the cell. The range test has to come before the mask
            // lookup, because beyond the cell the sheet position no longer belongs to this
            // character.
            const int cx = x - origin.x, cy = y - origin.y;
            const bool inCell = cx >= 0 && cy >= 0 && cx < brontal::kCellSize.width && cy < brontal::kCellSize.height;
            if (inCell && mask.at(cell.x + cx, cell.y + cy) == 0) {
                ++figurePixels;
                ASSERT_EQ(window.at(x, y), sheet.at(cell.x + cx, cell.y + cy)) << x << "," << y;
            } else {
                ASSERT_EQ(window.at(x, y), dial.at(x, y)) << x << "," << y;
            }
        }
    // At least 598 of the cell's 1792 pixels must belong to the figure. With a mask that had no
    // zeros, the loop would compare nothing but dial and still pass.
    EXPECT_GT(figurePixels, 32 * 56 / 3);
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, ComposedFrame,
                         testing::Combine(testing::Range(0, brontal::kCharaCount), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so the caption's trailing spaces are cut off. The suffix
                             // keeps each character's two cases apart, as names must be unique.
                             std::string name(
                                 brontal::kRoster[static_cast<std::size_t>(std::get<0>(info.param))].caption);
                             while (!name.empty() && name.back() == ' ') name.pop_back();
                             return name + (std::get<1>(info.param) ? "InFront" : "Behind");
                         });

}  // namespace
