// The sprite sheet and its mask, cell by cell: the colour rules that let the
// AND and OR stamp show the figure exactly, and the shape every figure keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "assets/Pictures.h"
#include "clock/Roster.h"

namespace {

using brontal::kCellSize;
using brontal::kRoster;
using brontal::assets::Mask;
using brontal::assets::Picture;
using brontal::assets::Sheet;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Differs from pure black by 8 in blue alone, which is enough for the tests to tell the outline
// from black.
constexpr std::uint32_t kOutline = 0xFF000008u;

// There is no bounds check, so the caller has to keep x and y inside the picture.
std::uint32_t Pixel(const Picture& p, int x, int y) { return p.pixels[y * p.width + x]; }

TEST(SheetAndMask, AreOpaquePicturesOfTheSheetSize) {
    for (const Picture* p : {&Sheet(), &Mask()}) {
        EXPECT_EQ(p->width, 256);
        EXPECT_EQ(p->height, 112);
        for (int i = 0; i < p->width * p->height; ++i) ASSERT_EQ(p->pixels[i] >> 24, 0xFFu) << "pixel " << i;
    }
}

TEST(SheetAndMask, NoTwoFiguresAreTheSame) {
    std::set<std::vector<std::uint32_t>> seen;
    for (const auto& c : kRoster) {
        std::vector<std::uint32_t> cell;
        for (int y = 0; y < kCellSize.height; ++y)
            for (int x = 0; x < kCellSize.width; ++x) cell.push_back(Pixel(Sheet(), c.cell.x + x, c.cell.y + y));
        // insert reports false when an equal cell is already in the set, so the caption printed is
        // that of the later figure of the pair.
        EXPECT_TRUE(seen.insert(cell).second) << c.caption;
    }
}

// One figure: its cell of the sheet and of the mask.
class FigureCell : public testing::TestWithParam<int> {
protected:
    const brontal::Character& chara = kRoster[static_cast<std::size_t>(GetParam())];
    std::uint32_t sheet(int x, int y) const { return Pixel(Sheet(), chara.cell.x + x, chara.cell.y + y); }
    std::uint32_t mask(int x, int y) const { return Pixel(Mask(), chara.cell.x + x, chara.cell.y + y); }
    // Positions outside the cell count as outside the figure, so neighbours at -1 or at the cell's
    // width may be asked for. The range check has to come before mask(), which would otherwise
    // read the next cell or past the picture.
    bool inFigure(int x, int y) const {
        return x >= 0 && y >= 0 && x < kCellSize.width && y < kCellSize.height && mask(x, y) == kBlack;
    }
};

// The stamp ANDs the mask and then ORs the sheet. Under white the target survives the AND, and a
// black sheet pixel adds nothing to it; under black the target becomes 0 and takes the sheet's
// colour. Any other mask value would mix the two.
TEST_P(FigureCell, KeepsTheColourRulesOfTheStamp) {
    for (int y = 0; y < kCellSize.height; ++y)
        for (int x = 0; x < kCellSize.width; ++x) {
            const std::uint32_t m = mask(x, y);
            ASSERT_TRUE(m == kBlack || m == kWhite) << "mask at " << x << "," << y;
            // Outside the silhouette the sheet is pure black, so every pixel that
            // is not pure black lies on a black mask pixel.
            if (m == kWhite) {
                ASSERT_EQ(sheet(x, y), kBlack) << "sheet at " << x << "," << y;
            }
        }
}

TEST_P(FigureCell, StandsOnTheBottomRowAndFillsTheCell) {
    // The start values lie beyond the cell, so the first figure pixel replaces them. An empty cell
    // leaves them as they are and fails all three checks below.
    int top = kCellSize.height, left = kCellSize.width, right = -1;
    bool onBottom = false;
    for (int y = 0; y < kCellSize.height; ++y)
        for (int x = 0; x < kCellSize.width; ++x)
            if (inFigure(x, y)) {
                top = std::min(top, y);
                left = std::min(left, x);
                right = std::max(right, x);
                onBottom = onBottom || y == kCellSize.height - 1;
            }
    EXPECT_TRUE(onBottom);
    EXPECT_LE(top, 1);
    // Both end columns belong to the figure, hence the + 1: columns 4 to 27 are 24 wide.
    EXPECT_GE(right - left + 1, 24);
}

TEST_P(FigureCell, IsOnePieceClosedByTheNearBlackOutline) {
    // Every silhouette pixel that touches the outside is outline colour.
    int pieces = 0;
    std::vector<bool> seen(static_cast<std::size_t>(kCellSize.width * kCellSize.height), false);
    for (int y = 0; y < kCellSize.height; ++y)
        for (int x = 0; x < kCellSize.width; ++x) {
            if (!inFigure(x, y)) continue;
            const bool edge = !inFigure(x - 1, y) || !inFigure(x + 1, y) || !inFigure(x, y - 1) || !inFigure(x, y + 1);
            if (edge) {
                EXPECT_EQ(sheet(x, y), kOutline) << std::hex << sheet(x, y) << std::dec << " at " << x << "," << y;
            }
            if (seen[static_cast<std::size_t>(y) * kCellSize.width + static_cast<std::size_t>(x)]) continue;
            // A new piece: flood it through all eight neighbours.
            ++pieces;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[static_cast<std::size_t>(y) * kCellSize.width + static_cast<std::size_t>(x)] = true;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        const std::size_t at = static_cast<std::size_t>(ny) * kCellSize.width + static_cast<std::size_t>(nx);
                        if (!inFigure(nx, ny) || seen[at]) continue;
                        seen[at] = true;
                        todo.emplace_back(nx, ny);
                    }
            }
        }
    EXPECT_EQ(pieces, 1) << "stray pixels beside the figure";
}

TEST_P(FigureCell, WearsTheSharedOutfitWithFewPureBlackPixels) {
    const std::set<std::uint32_t> outfit{0xFF1830A0u, 0xFF3060D8u, 0xFF78A0F8u,  // dress
                                         0xFFF4F4FCu,                            // collar, socks
                                         0xFFE03048u,                            // ribbon
                                         0xFF302020u,                            // shoes
                                         0xFFFFE0C4u, 0xFFECB89Cu};              // skin
    std::set<std::uint32_t> worn;
    int pureBlack = 0;
    for (int y = 0; y < kCellSize.height; ++y)
        for (int x = 0; x < kCellSize.width; ++x) {
            if (!inFigure(x, y)) continue;
            // Colours outside the outfit are ignored here, so the comparison below fails only when
            // an outfit colour is missing from the figure.
            if (outfit.contains(sheet(x, y))) worn.insert(sheet(x, y));
            if (sheet(x, y) == kBlack) ++pureBlack;
        }
    EXPECT_EQ(worn, outfit);
    // Near-black outline pixels are not counted, as they differ from kBlack.
    EXPECT_LE(pureBlack, 8);
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, FigureCell, testing::Range(0, brontal::kCharaCount),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, so the trailing spaces of a caption have to go.
                             std::string name(kRoster[static_cast<std::size_t>(info.param)].caption);
                             while (!name.empty() && name.back() == ' ') name.pop_back();
                             return name;
                         });

}  // namespace
