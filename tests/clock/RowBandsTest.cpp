// The bands of rows a frame is composed and sent in, and the rows a line
// covers: drawn band by band, a line is the line drawn whole.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

#include "clock/LineRaster.h"
#include "clock/RowBands.h"

namespace brontal {
namespace {

// Goes through add() in the order given, so a case also fixes which band arrives last.
RowBands Of(std::initializer_list<RowBand> bands) {
    RowBands out;
    for (const RowBand b : bands) out.add(b);
    return out;
}

// A plain copy, so that bands compare and print as a vector.
std::vector<RowBand> List(const RowBands& bands) { return {bands.begin(), bands.end()}; }

struct AddCase {
    const char* name;
    std::initializer_list<RowBand> added;
    std::vector<RowBand> bands;
};

// A band holds its top row but not its bottom one. So {10, 20} and {20, 30} leave no row between
// them and merge, while {21, 30} leaves out row 20 and stays apart. A seventh band forces a merge
// across the smallest gap: {50, 51} and {53, 54} become {50, 54}, which takes in rows 51 and 52
// that nobody added.
const AddCase kAddCases[] = {
    {"apart stay apart, in order", {{50, 60}, {10, 20}}, {{10, 20}, {50, 60}}},
    {"overlapping merge", {{10, 30}, {20, 40}}, {{10, 40}}},
    {"touching merge", {{10, 20}, {20, 30}}, {{10, 30}}},
    {"one row apart stay apart", {{10, 20}, {21, 30}}, {{10, 20}, {21, 30}}},
    {"a band across several swallows them", {{0, 5}, {10, 15}, {20, 25}, {30, 35}, {3, 22}}, {{0, 25}, {30, 35}}},
    {"inside adds nothing", {{10, 40}, {20, 30}}, {{10, 40}}},
    {"empty adds nothing", {{10, 20}, {30, 30}, {50, 40}}, {{10, 20}}},
    {"past the capacity the nearest two merge",
     {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {53, 54}},
     {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 54}}},
    {"past the capacity the new one can be the one merged",
     {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {12, 13}},
     {{0, 1}, {10, 13}, {20, 21}, {30, 31}, {40, 41}, {50, 51}}},
};

TEST(RowBands, AddKeepsDisjointBandsInOrder) {
    for (const AddCase& c : kAddCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(List(Of(c.added)), c.bands);
    }
}

// Extra rows are allowed, since a merge past the capacity covers the gap between two bands; a
// missing row is not. Only the second kind of error would leave old pixels in the window.
TEST(RowBands, AddingNeverLosesARow) {
    std::mt19937 chance(7);
    for (int round = 0; round < 2000; ++round) {
        RowBands bands;
        std::vector<bool> rows(160, false);
        for (int i = 0; i < 12; ++i) {
            // Tops reach 149 and heights 9, so the last row stays below 160. A height of 0 adds an
            // empty band.
            const int top = static_cast<int>(chance() % 150), height = static_cast<int>(chance() % 10);
            bands.add({top, top + height});
            for (int y = top; y < top + height; ++y) rows[static_cast<std::size_t>(y)] = true;
        }
        ASSERT_LE(bands.size(), RowBands::kCapacity);
        // Strictly less: two bands that touch must already have been merged.
        for (std::size_t i = 1; i < bands.size(); ++i) ASSERT_LT(bands[i - 1].bottom, bands[i].top);
        for (int y = 0; y < 160; ++y) {
            if (!rows[static_cast<std::size_t>(y)]) continue;
            ASSERT_TRUE(bands.contains(y)) << "row " << y;
        }
    }
}

// Scaling multiplies both ends, so {2, 5} times 3 is {6, 15}. Clipping cuts a band at 0 and at the
// height, and drops {160, 170}, which lies wholly outside.
TEST(RowBands, ScaledAndClipped) {
    EXPECT_EQ(List(Of({{2, 5}, {7, 8}}).scaled(3)), (std::vector<RowBand>{{6, 15}, {21, 24}}));
    EXPECT_EQ(List(Of({{-4, 3}, {100, 150}, {160, 170}}).clippedTo(140)), (std::vector<RowBand>{{0, 3}, {100, 140}}));
    EXPECT_EQ(RowBands::Whole(140).rows(), 140);
}

// Lines of every pen width the clock uses and wider, from the centre to every
// end a hand can have and between random points, partly off the buffer.
TEST(LineRaster, LineRowsHoldTheLineAndBandsDrawItExactly) {
    constexpr int kSide = 40;
    std::mt19937 chance(11);
    for (int round = 0; round < 3000; ++round) {
        const int width = 1 + round % 4;
        const int x0 = static_cast<int>(chance() % 60) - 10, y0 = static_cast<int>(chance() % 60) - 10;
        const int x1 = static_cast<int>(chance() % 60) - 10, y1 = static_cast<int>(chance() % 60) - 10;
        std::vector<std::uint32_t> whole(std::size_t{kSide} * kSide, 0), banded(std::size_t{kSide} * kSide, 0);
        DrawLine({whole.data(), kSide, kSide, kSide}, x0, y0, x1, y1, width, 1, {-100, 100});
        const RowBand rows = LineRows(y0, y1, width);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (whole[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] == 0) continue;
                ASSERT_TRUE(y >= rows.top && y < rows.bottom) << "row " << y << " of the line " << x0 << "," << y0
                                                              << " to " << x1 << "," << y1 << " width " << width;
            }
        }
        // Bands of one to seven rows, each drawn on its own.
        for (int top = -3; top < kSide;) {
            const int bottom = top + 1 + static_cast<int>(chance() % 7);
            DrawLine({banded.data(), kSide, kSide, kSide}, x0, y0, x1, y1, width, 1, {top, bottom});
            top = bottom;
        }
        ASSERT_EQ(banded, whole) << x0 << "," << y0 << " to " << x1 << "," << y1 << " width " << width;
    }
}

}  // namespace
}  // namespace brontal
