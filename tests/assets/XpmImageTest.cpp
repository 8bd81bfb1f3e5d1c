// The decoder of the XPM maps the pictures are written in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "assets/XpmImage.h"

namespace {

using brontal::assets::DecodeXpm;

// The header gives width, height, number of colours and characters per pixel. None becomes 0,
// fully transparent, while a hex colour gets the alpha byte 0xFF; hex digits may be of either
// case.
TEST(DecodeXpm, ReadsColoursAndNoneInRowOrder) {
    const std::vector<const char*> map{"3 2 3 1", ". c None", "a c #102030", "B c #fFa0E0", "a.B", "BBa"};
    const auto image = DecodeXpm(map);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels,
              (std::vector<std::uint32_t>{0xFF102030u, 0, 0xFFFFA0E0u, 0xFFFFA0E0u, 0xFFFFA0E0u, 0xFF102030u}));
}

TEST(DecodeXpm, ReadsTwoCharactersAPixel) {
    // The row has to be cut into pairs: ".a" is white and ".." is black. Both keys start with the
    // same character, so reading one character a pixel could not tell them apart.
    const std::vector<const char*> map{"2 1 2 2", ".. c #000000", ".a c #FFFFFF", ".a.."};
    EXPECT_EQ(DecodeXpm(map).pixels, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFF000000u}));
}

TEST(DecodeXpm, RejectsAMalformedMap) {
    struct Case {
        const char* what;
        std::vector<const char*> map;
    };
    const std::vector<Case> cases{
        {"no lines", {}},
        {"bad header", {"2 x 1 1", "a c #000000", "aa"}},
        {"zero size", {"0 1 1 1", "a c #000000", ""}},
        {"three characters a pixel", {"1 1 1 3", "aaa c #000000", "aaa"}},
        {"too few rows", {"1 2 1 1", "a c #000000", "a"}},
        {"row too short", {"2 1 1 1", "a c #000000", "a"}},
        {"row too long", {"2 1 1 1", "a c #000000", "aaa"}},
        {"unknown colour key", {"1 1 1 1", "a c #000000", "b"}},
        {"colour named twice", {"1 1 2 1", "a c #000000", "a c #FFFFFF", "a"}},
        {"symbolic colour name", {"1 1 1 1", "a c red", "a"}},
        {"short hex colour", {"1 1 1 1", "a c #FFF", "a"}},
        {"bad hex digit", {"1 1 1 1", "a c #00000G", "a"}},
        {"key other than c", {"1 1 1 1", "a m #000000", "a"}},
    };
    // Any other exception type fails the case as well. EXPECT lets the remaining cases run, and
    // the name tells which one failed.
    for (const Case& c : cases) EXPECT_THROW(DecodeXpm(c.map), std::invalid_argument) << c.what;
}

}  // namespace
