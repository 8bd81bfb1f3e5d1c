#include <gtest/gtest.h>

#include "EngineFakes.h"

namespace brontal {
namespace {

using testing::EngineRig;

TEST(Floating, SwitchingOnBringsTheWindowOntoTheScreen) {
    struct Case {
        Point from, to;
    };
    const Case cases[] = {
        {{-30, 700}, {5, 621}},
        {{900, -10}, {879, 5}},
        {{884, 628}, {884, 628}},  // exactly at W - 140, H - 140: stays
        {{885, 629}, {879, 621}},
        {{-1, -1}, {5, 5}},
    };
    for (const auto& c : cases) {
        EngineRig rig;
        rig.place.at = c.from;
        rig.engine.K19Click();
        EXPECT_EQ(rig.place.at, c.to) << c.from.x << "," << c.from.y;
        EXPECT_EQ(rig.state.Floating, 1);
        EXPECT_TRUE(rig.ticks.checked[MenuItem::K19]);
    }
}

TEST(Floating, SwitchingOffKeepsPlaceAndDirections) {
    EngineRig rig;
    rig.random.script = {1, 0};
    rig.engine.K19Click();
    EXPECT_EQ(rig.state.DriftX, 1);
    EXPECT_EQ(rig.state.DriftY, -1);
    rig.place.at = {-50, -50};
    rig.engine.K19Click();
    EXPECT_EQ(rig.state.Floating, 0);
    EXPECT_FALSE(rig.ticks.checked[MenuItem::K19]);
    EXPECT_EQ(rig.place.at, (Point{-50, -50}));
    EXPECT_EQ(rig.state.DriftX, 1);
}

TEST(Floating, StepsAndBounces) {
    struct Case {
        const char* name;
        Point from;
        int driftX, driftY;
        Size screen;
        Point to;
        int newDriftX, newDriftY;
    };
    const Case cases[] = {
        {"plain diagonal", {100, 100}, 1, 1, {1024, 768}, {101, 101}, 1, 1},
        {"top", {100, 0}, 1, -1, {1024, 768}, {101, 2}, 1, 1},
        {"bottom", {100, 628}, 1, 1, {1024, 768}, {101, 626}, 1, -1},
        {"left", {0, 100}, -1, 1, {1024, 768}, {2, 101}, 1, 1},
        {"right", {884, 100}, 1, 1, {1024, 768}, {882, 101}, -1, 1},
        {"corner", {884, 628}, 1, 1, {1024, 768}, {882, 626}, -1, -1},
        {"onto the top edge", {100, 1}, 1, -1, {1024, 768}, {101, 0}, 1, -1},
        {"onto the bottom edge", {100, 627}, 1, 1, {1024, 768}, {101, 628}, 1, 1},
        {"onto the left edge", {1, 100}, -1, 1, {1024, 768}, {0, 101}, -1, 1},
        {"onto the right edge", {883, 100}, 1, 1, {1024, 768}, {884, 101}, 1, 1},
        {"screen shrank under the window", {1000, 700}, 1, 1, {800, 600}, {658, 458}, -1, -1},
        {"screen shrank, already heading back", {1000, 700}, -1, -1, {800, 600}, {660, 460}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.place.at = c.from;
        rig.place.screen = c.screen;
        rig.state.DriftX = c.driftX;
        rig.state.DriftY = c.driftY;
        rig.engine.FloatStep();
        EXPECT_EQ(rig.place.at, c.to);
        EXPECT_EQ(rig.state.DriftX, c.newDriftX);
        EXPECT_EQ(rig.state.DriftY, c.newDriftY);
    }
}

TEST(Floating, TicksFloatEveryTimeAndDirectionsAreFair) {
    EngineRig rig;
    rig.state.Floating = 1;
    rig.state.DriftX = rig.state.DriftY = 1;
    for (int i = 0; i < 20; ++i) rig.tickAt(8, 0, 30);
    EXPECT_EQ(rig.place.at, (Point{120, 120})) << "every tick floats, drawn or not";

    SeededRandom seeded(12345);
    ClockState state;
    testing::EngineRig fakes;
    ClockEngine engine{state, {fakes.clock, fakes.place, fakes.player, fakes.ticks, fakes.files,
                               fakes.charaFile, seeded, fakes.formats, fakes.surfaces}};
    std::map<std::pair<int, int>, int> seen;
    for (int i = 0; i < 4000; ++i) {
        engine.K19Click();  // on: new directions
        ++seen[{state.DriftX, state.DriftY}];
        engine.K19Click();  // off
    }
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [direction, count] : seen) {
        EXPECT_NEAR(count, 1000, 120) << direction.first << "," << direction.second;
    }
}

}  // namespace
}  // namespace brontal
