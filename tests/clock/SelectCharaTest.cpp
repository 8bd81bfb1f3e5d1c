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
    const Case cases[] = {{MenuItem::Aurisel, 0},  {MenuItem::Dovessa, 3},  {MenuItem::Elmarin, 8},
                          {MenuItem::Hestrel, 11}, {MenuItem::Ilvane, 4},   {MenuItem::Kestria, 6},
                          {MenuItem::Lunavel, 7},  {MenuItem::Mavrelle, 12}};
    EngineRig rig;
    for (const auto& c : cases) {
        rig.engine.ChooseCharacter(c.item);
        EXPECT_EQ(rig.state.Chara, c.index);
        EXPECT_EQ(rig.charaFile.written.back(), c.index);
        EXPECT_EQ(rig.ticks.ticked(), std::vector<MenuItem>{c.item});
    }
    rig.engine.ChooseCharacter(MenuItem::Mavrelle);
    EXPECT_EQ(rig.charaFile.written.size(), std::size(cases) + 1) << "choosing the current one writes again";
    EXPECT_EQ(rig.ticks.ticked(), std::vector<MenuItem>{MenuItem::Mavrelle});
}

TEST(SelectChara, OutOfRangeIsWrittenAsIsAndTicksNothing) {
    for (const int index : {20, -1, 13}) {
        EngineRig rig;
        rig.engine.ChooseCharacter(MenuItem::Brenvia);
        rig.state.Chara = index;
        rig.engine.SelectChara();
        EXPECT_EQ(rig.charaFile.written.back(), index);
        EXPECT_TRUE(rig.ticks.ticked().empty()) << index;
    }
}

TEST(SelectChara, FailedWriteLeavesTicksAndIndex) {
    EngineRig rig;
    rig.engine.ChooseCharacter(MenuItem::Calyndra);
    rig.charaFile.failing = true;
    EXPECT_THROW(rig.engine.ChooseCharacter(MenuItem::Faylith), WriteError);
    EXPECT_EQ(rig.state.Chara, 9);
    EXPECT_EQ(rig.ticks.ticked(), std::vector<MenuItem>{MenuItem::Calyndra});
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
