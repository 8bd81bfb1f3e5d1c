/*
 * Checks how a character is chosen, by menu item or at random. A choice sets the index in the
 * state, writes it to the character file and then ticks the matching menu item; a failed write
 * stops it before the ticks. The random pick works on the index alone and draws until it differs
 * from the current one.
 */
#include <gtest/gtest.h>

#include "clock/RandomPick.h"
#include "tests/support/Fakes.h"

namespace brontal {
namespace {

using test::EngineRig;

TEST(SelectChara, MenuItemsChooseTheirIndexAndTickAlone) {
    struct Case {
        MenuItem item;
        int index;
    };
    const Case cases[] = {{MenuItem::K5, 0},  {MenuItem::K8, 3},  {MenuItem::K9, 8},  {MenuItem::K12, 11},
                          {MenuItem::K13, 4}, {MenuItem::K15, 6}, {MenuItem::K17, 7}, {MenuItem::K16, 12}};
    // One rig for all cases, so each choice also has to clear the tick of the one before.
    EngineRig rig;
    for (const auto& c : cases) {
        rig.engine.ChooseCharacter(c.item);
        EXPECT_EQ(rig.state.Chara, c.index);
        EXPECT_EQ(rig.charaFile.written.back(), c.index);
        EXPECT_EQ(rig.ticks.ticked(), std::vector<MenuItem>{c.item});
    }
    rig.engine.ChooseCharacter(MenuItem::K16);
    EXPECT_EQ(rig.charaFile.written.size(), std::size(cases) + 1) << "choosing the current one writes again";
    EXPECT_EQ(rig.ticks.ticked(), std::vector<MenuItem>{MenuItem::K16});
}

// Valid indexes run from 0 to 12, so 13 is the first one past the end. K6 is chosen first to leave
// a tick that has to disappear.
TEST(SelectChara, OutOfRangeIsWrittenAsIsAndTicksNothing) {
    for (const int index : {20, -1, 13}) {
        EngineRig rig;
        rig.engine.ChooseCharacter(MenuItem::K6);
        rig.state.Chara = index;
        rig.engine.SelectChara();
        EXPECT_EQ(rig.charaFile.written.back(), index);
        EXPECT_TRUE(rig.ticks.ticked().empty()) << index;
    }
}

TEST(SelectChara, FailedWriteLeavesTicksAndIndex) {
    EngineRig rig;
    rig.engine.ChooseCharacter(MenuItem::K7);
    rig.charaFile.failing = true;
    EXPECT_THROW(rig.engine.ChooseCharacter(MenuItem::K10), WriteError);
    // K10's index is already set when the write fails, but the tick still stands on K7.
    EXPECT_EQ(rig.state.Chara, 9);
    EXPECT_EQ(rig.ticks.ticked(), std::vector<MenuItem>{MenuItem::K7});
    EXPECT_NO_THROW(rig.engine.SelectChara()) << "a lasting failure is not reported again";
}

// Draws equal to the current index are thrown away, so 5, 5, 5, 2 gives 2. An index outside the
// roster equals no draw, so the first one counts.
TEST(RandomPick, NeverTheCurrentOneAndFirstDrawWhenOutOfRange) {
    test::ScriptedRandom random{{}, true};
    random.script = {5, 5, 5, 2};
    EXPECT_EQ(RandomPick(5, random), 2);
    random.script = {5};
    EXPECT_EQ(RandomPick(20, random), 5);
    random.script = {0};
    EXPECT_EQ(RandomPick(-1, random), 0);

    SeededRandom seeded(7);
    std::array<int, 13> counts{};
    std::int32_t current = 0;
    for (int i = 0; i < 13000; ++i) {
        const std::int32_t next = RandomPick(current, seeded);
        ASSERT_NE(next, current);
        ASSERT_GE(next, 0);
        ASSERT_LE(next, 12);
        ++counts[static_cast<std::size_t>(next)];
        current = next;
    }
    // No index can follow itself, but none is favoured either: 13000 picks over 13 characters give
    // about 1000 each.
    for (const int c : counts) EXPECT_NEAR(c, 1000, 150);
}

}  // namespace
}  // namespace brontal
