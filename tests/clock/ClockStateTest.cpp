/*
 * Checks that initialising fills sine and cosine tables by whole degrees, truncates the halved
 * face size to the centre and arms the first redraw, and that a default state is zeroed.
 */
#include <gtest/gtest.h>

#include "clock/ClockState.h"

namespace brontal {
namespace {

TEST(ClockState, TablesAreFloatRoundedAndCentreTruncated) {
    ClockState s;
    InitialiseClockState(s, 140, 140, 57);
    EXPECT_EQ(s.SinTable[30], 0.5f);
    EXPECT_EQ(s.SinTable[90], 1.0f);
    EXPECT_EQ(s.CosTable[0], 1.0f);
    EXPECT_EQ(s.CosTable[180], -1.0f);
    // The cosine of 90 degrees is tiny but not zero; scaled to a hand's length it must still
    // truncate to 0.
    EXPECT_NE(s.CosTable[90], 0.0f);
    EXPECT_EQ(static_cast<int>(s.CosTable[90] * 50.0), 0);
    EXPECT_EQ(static_cast<int>(s.CosTable[270] * 50.0), 0);
    EXPECT_EQ(s.CentreX, 70);
    EXPECT_EQ(s.CentreY, 70);
    EXPECT_EQ(s.ShownSecond, 62) << "second 57 arms the first redraw with 62";

    ClockState odd;
    InitialiseClockState(odd, 141, 139, 0);
    EXPECT_EQ(odd.CentreX, 70);
    EXPECT_EQ(odd.CentreY, 69);
}

TEST(ClockState, StartsZeroed) {
    const ClockState s;
    EXPECT_EQ(s, ClockState{});
    EXPECT_EQ(s.AlarmHour, 0);
    EXPECT_TRUE(s.AlarmFile.empty());
    EXPECT_EQ(s.SinTable[45], 0.0f);
}

}  // namespace
}  // namespace brontal
