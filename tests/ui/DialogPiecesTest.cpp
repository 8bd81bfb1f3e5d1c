#include <gtest/gtest.h>

#include "ui/dialog/DialogLayout.h"
#include "ui/dialog/PathText.h"
#include "ui/dialog/PlayPicture.h"
#include "ui/ports/FittingZoom.h"

namespace brontal {
namespace {

TEST(DialogLayout, KeepsTheDesignAt12PixelsAndStretchesRowsForTallerText) {
    // Top and bottom edges are scaled and rounded separately: at 14, 128 becomes 149 and 225
    // becomes 263, so the height is 114, where 97 scaled alone would give 113.
    const struct {
        QRect designed;
        int lineHeight;
        QRect placed;
        int zoom = 1;
    } rows[] = {
        {{8, 128, 329, 97}, 12, {8, 128, 329, 97}},
        {{8, 128, 329, 97}, 11, {8, 128, 329, 97}},
        {{8, 128, 329, 97}, 14, {8, 149, 329, 114}},
        {{0, 0, 346, 266}, 14, {0, 0, 346, 310}},
        {{16, 32, 24, 12}, 14, {16, 37, 24, 14}},
        {{0, 0, 346, 266}, 24, {0, 0, 346, 532}},
        // Zoomed: the design that many times, stretched for a text taller than that many times 12.
        {{8, 128, 329, 97}, 24, {16, 256, 658, 194}, 2},
        {{8, 128, 329, 97}, 28, {16, 299, 658, 226}, 2},
        {{16, 32, 24, 12}, 30, {48, 96, 72, 36}, 3},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GrownRect(row.designed, row.lineHeight, row.zoom), row.placed) << row.lineHeight << " " << row.zoom;
}

// The alarm dialog with a window manager's frame, the clock's menu and its
// character submenu, on a laptop's screen and a large one.
TEST(FittingZoom, IsTheLargestZoomUpToTheWantedOneThatFits) {
    const QSize dialog(354, 344);
    const QSize menu(155, 202);
    const QSize submenu(296, 154);
    const QSize laptop(1280, 800);
    const QSize large(3840, 2160);
    const struct {
        int wanted;
        QSize size;
        QSize available;
        int expected;
    } rows[] = {
        {1, dialog, laptop, 1},
        {2, dialog, laptop, 2},
        {3, dialog, laptop, 2},
        {4, dialog, laptop, 2},
        {1, dialog, large, 1},
        {2, dialog, large, 2},
        {3, dialog, large, 3},
        {4, dialog, large, 4},
        {4, menu, laptop, 3},
        {4, submenu, laptop, 4},
        {4, menu, large, 4},
        // exactly as large as the room fits; one pixel more does not
        {2, {640, 400}, laptop, 2},
        {2, {641, 400}, laptop, 1},
        {2, {640, 401}, laptop, 1},
        {3, {2000, 300}, laptop, 1},  // too wide even unzoomed: as small as it gets
        {0, dialog, large, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.wanted << ": " << row.size.width() << "x" << row.size.height() << " in "
                                        << row.available.width() << "x" << row.available.height());
        EXPECT_EQ(FittingZoom(row.wanted, row.size, row.available), row.expected);
    }
}

TEST(PlayPicture, IsABlackTriangleOnATransparentColour) {
    const QImage picture = PlayPicture();
    ASSERT_EQ(picture.size(), QSize(17, 17));
    EXPECT_EQ(picture.depth(), 8);
    // Black pixels in each row, from column 3 on: the 11 of row 8 end at column 13.
    const int lengths[17] = {0, 0, 0, 2, 4, 6, 8, 10, 11, 10, 8, 6, 4, 2, 0, 0, 0};
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x) {
            const bool black = x >= 3 && x < 3 + lengths[y];
            EXPECT_EQ(picture.pixel(x, y), black ? qRgb(0, 0, 0) : qRgb(192, 220, 192)) << x << "," << y;
        }
    const QImage drawn = TransparentByBottomLeft(picture).toImage();
    EXPECT_EQ(qAlpha(drawn.pixel(0, 16)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(15, 8)), 0);
    EXPECT_EQ(drawn.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(13, 8), qRgb(0, 0, 0));
}

TEST(PathText, UneditedTextGivesBackTheBytesItCameFrom) {
    // A lone 0xE9 is not valid UTF-8, so a plain UTF-8 round trip would lose it.
    const std::string latin1 = "/sons/r\xe9veil.wav";
    EXPECT_EQ(PathBytes(PathText(latin1), latin1), latin1);
    EXPECT_EQ(PathBytes(PathText("/sounds/a.wav"), "/sounds/a.wav"), "/sounds/a.wav");
    EXPECT_EQ(PathBytes(QStringLiteral("/音效/鬧鐘.wav"), latin1),
              "/\xe9\x9f\xb3\xe6\x95\x88/\xe9\xac\xa7\xe9\x90\x98.wav");
    // Cleared text stays empty instead of falling back to the original bytes.
    EXPECT_EQ(PathBytes(QString(), latin1), "");
}

}  // namespace
}  // namespace brontal
