// The dial and the icons: sizes, the parts the frame relies on, the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "assets/Pictures.h"

namespace {

using brontal::assets::Dial;
using brontal::assets::MainIcon;
using brontal::assets::Picture;

// Pixels lie row by row: in a picture 140 wide, 3,2 is index 283. The coordinates are not checked.
std::uint32_t Pixel(const Picture& p, int x, int y) { return p.pixels[y * p.width + x]; }
// Pixels are 0xAARRGGBB, so 0xFFD4C0AD splits into 212, 192 and 173, the face colour used below.
int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Measures from the middle of the pixel. Centre 70 is the border between columns 69 and 70, which
// are both half a pixel away from it, so opposite sides of the dial measure alike.
double Radius(int x, int y, double centre) { return std::hypot(x + 0.5 - centre, y + 0.5 - centre); }

// A pixel of the paper texture: close to the face's average colour.
bool IsPaper(std::uint32_t p) {
    return std::abs(Red(p) - 212) <= 16 && std::abs(Green(p) - 192) <= 16 && std::abs(Blue(p) - 173) <= 16;
}

TEST(Dial, IsAnOpaque140By140PictureWithWhiteCorners) {
    const Picture& dial = Dial();
    ASSERT_EQ(dial.width, 140);
    ASSERT_EQ(dial.height, 140);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) {
            ASSERT_EQ(Pixel(dial, x, y) >> 24, 0xFFu);
            // The middle of pixel 0,0 is about 98 from the centre, well outside the radius of 70.
            if (Radius(x, y, 70) > 70) {
                ASSERT_EQ(Pixel(dial, x, y), 0xFFFFFFFFu) << x << "," << y;
            }
        }
}

TEST(Dial, FigureRectangleHoldsOnlyFaceTextureAveragingTheFaceColour) {
    const Picture& dial = Dial();
    double r = 0, g = 0, b = 0;
    std::set<std::uint32_t> colours;
    // Both bounds are inclusive: 56 rows of 32 columns, which gives the 1792 pixels the averages
    // divide by.
    for (int y = 42; y <= 97; ++y)
        for (int x = 54; x <= 85; ++x) {
            const std::uint32_t p = Pixel(dial, x, y);
            ASSERT_TRUE(IsPaper(p)) << x << "," << y;
            colours.insert(p);
            r += Red(p);
            g += Green(p);
            b += Blue(p);
        }
    const double n = 32 * 56;
    // Single pixels may stray by 16 from the face colour, but their mean only by 3, so a texture
    // that leans to one side fails.
    EXPECT_NEAR(r / n, 212, 3);
    EXPECT_NEAR(g / n, 192, 3);
    EXPECT_NEAR(b / n, 173, 3);
    EXPECT_GE(colours.size(), 4u) << "a dither of several colours";
}

TEST(Dial, RingIsBlueWithALightStreakUpperLeftAndNavyLowerRight) {
    const Picture& dial = Dial();
    int blue = 0, light = 0, navy = 0, ring = 0;
    int lightUpperLeft = 0, navyLowerRight = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) {
            const double r = Radius(x, y, 70);
            if (r < 60 || r > 69) continue;
            ++ring;
            // Drops the alpha byte so that the pixel can be compared with plain RGB values.
            const std::uint32_t p = Pixel(dial, x, y) & 0xFFFFFF;
            if (p == 0x0000FF) ++blue;
            if (p == 0x000080) {
                ++navy;
                // The comparison adds 0 or 1. Expecting this count to equal navy later proves that
                // no navy pixel lies outside the lower right quarter; the light streak is checked
                // the same way.
                navyLowerRight += x > 70 && y > 70;
            }
            // Pure blue has no red or green, so it is never counted as light.
            if (Red(p) > 160 && Green(p) > 150 && Blue(p) > 240) {
                ++light;
                lightUpperLeft += x < 70 && y < 70;
            }
        }
    EXPECT_GT(blue, ring * 3 / 4);
    EXPECT_GT(light, 20);
    EXPECT_EQ(lightUpperLeft, light);
    EXPECT_GT(navy, 20);
    EXPECT_EQ(navyLowerRight, navy);
    // Just inside the ring: grey shadow at the upper left, none at the lower right.
    EXPECT_EQ(Pixel(dial, 70 - 39, 70 - 39) & 0xFFFFFF, 0x808080u);
    // The two sample points are about 54 and 56 from the centre, inside the band scanned above,
    // which starts at 60.
    EXPECT_TRUE(IsPaper(Pixel(dial, 70 + 39, 70 + 39)));
}

TEST(Dial, FourBlackNumeralsAbout21HighAt46FromTheCentre) {
    struct Case {
        const char* numeral;
        int x, y;  // where its centre should be
    };
    // The expected centres lie 46 from the dial's centre at 70: 70 - 46 = 24 and 70 + 46 = 116.
    for (const Case& c : {Case{"12", 70, 24}, Case{"3", 116, 70}, Case{"6", 70, 116}, Case{"9", 24, 70}}) {
        SCOPED_TRACE(c.numeral);
        // The extremes start beyond any real coordinate, so the first black pixel sets all four.
        // If none is found, bottom stays -1 and the assertion after the loops stops the test
        // before the box is measured.
        int top = 999, bottom = -1, left = 999, right = -1;
        for (int y = c.y - 16; y <= c.y + 16; ++y)
            for (int x = c.x - 24; x <= c.x + 24; ++x)
                if ((Pixel(Dial(), x, y) & 0xFFFFFF) == 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0);
        // The edges are inclusive, hence the + 1: rows 14 to 34 are 21 high, and their middle is
        // (14 + 34 + 1) / 2 = 24.5, which is 45.5 above the centre.
        EXPECT_NEAR(bottom - top + 1, 21, 2);
        const double cx = (left + right + 1) / 2.0, cy = (top + bottom + 1) / 2.0;
        const double distance = std::hypot(cx - 70, cy - 70);
        EXPECT_GE(distance, 44.5);
        EXPECT_LE(distance, 47.5);
    }
}

TEST(MainIcon, Is32By32InTheVgaPaletteWithTransparentCorners) {
    const std::set<std::uint32_t> vga{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    const Picture& icon = MainIcon();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t p = Pixel(icon, x, y);
            // A pixel is either wholly transparent, and then zero in every byte, or fully opaque;
            // partial alpha fails the assertion below.
            if (p >> 24 == 0) {
                EXPECT_EQ(p, 0u) << "transparent pixels carry no colour";
                continue;
            }
            ASSERT_EQ(p >> 24, 0xFFu);
            EXPECT_TRUE(vga.contains(p & 0xFFFFFF)) << std::hex << p << " at " << std::dec << x << "," << y;
        }
    // Besides the four corners, this checks one point 3 pixels in along the diagonal at the upper
    // left and one at the lower right. Comparing all 32 bits with 0 tells transparent from opaque
    // black, 0xFF000000.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {3, 3}, {28, 28}})
        EXPECT_EQ(Pixel(icon, x, y), 0u) << x << "," << y;
    // The face and the hands are there: yellow around the centre, maroon above it.
    EXPECT_EQ(Pixel(icon, 22, 22) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(Pixel(icon, 15, 9) & 0xFFFFFF, 0x800000u);
}

}  // namespace
