#include <gtest/gtest.h>

#include "clock/RandomPick.h"
#include "tests/support/Fakes.h"

namespace brontal {
namespace {

using test::EngineRig;

TEST(Floating, SwitchingOnBringsTheWindowOntoTheScreen) {
    struct Case {
        Point from, to;
        Size window{140, 140};  // in screen pixels: 280 under zoom 2
    };
    const Case cases[] = {
        {{-30, 700}, {5, 621}},
        {{900, -10}, {879, 5}},
        {{884, 628}, {884, 628}},  // exactly at W - 140, H - 140: stays
        {{885, 629}, {879, 621}},
        {{-1, -1}, {5, 5}},
        {{744, 488}, {744, 488}, {280, 280}},  // exactly at W - 280, H - 280: stays
        {{745, 489}, {739, 481}, {280, 280}},
        {{-1, -30}, {5, 5}, {280, 280}},
    };
    for (const auto& c : cases) {
        EngineRig rig;
        rig.engine.setWindowSize(c.window);
        rig.place.at = c.from;
        rig.engine.ToggleFloating();
        EXPECT_EQ(rig.place.at, c.to) << c.from.x << "," << c.from.y;
        EXPECT_EQ(rig.state.Floating, 1);
        EXPECT_TRUE(rig.ticks.checked[MenuItem::Floating]);
    }
}

TEST(Floating, SwitchingOffKeepsPlaceAndDirections) {
    EngineRig rig;
    rig.random.script = {1, 0};
    rig.engine.ToggleFloating();
    EXPECT_EQ(rig.state.DriftX, 1);
    EXPECT_EQ(rig.state.DriftY, -1);
    rig.place.at = {-50, -50};
    rig.engine.ToggleFloating();
    EXPECT_EQ(rig.state.Floating, 0);
    EXPECT_FALSE(rig.ticks.checked[MenuItem::Floating]);
    EXPECT_EQ(rig.place.at, (Point{-50, -50}));
    EXPECT_EQ(rig.state.DriftX, 1);
}

// A step moves each axis by its drift. Reaching the limit exactly is no bounce; only passing it
// turns the drift, and the window then stands one pixel inside the edge plus one step in the new
// direction. From y = 628 with drift 1, 629 passes 768 - 140 = 628, so y becomes 627 - 1 = 626. On
// a shrunken screen the drift turns even when it already led back: 999 passes 660, so x becomes
// 659 + 1 = 660 with drift 1.
TEST(Floating, StepsAndBounces) {
    struct Case {
        const char* name;
        Point from;
        int driftX, driftY;
        Size screen;
        Point to;
        int newDriftX, newDriftY;
        // Last and with a default, so that only the zoomed rows need to give a size.
        Size window{140, 140};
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
        {"zoomed, corner", {744, 488}, 1, 1, {1024, 768}, {742, 486}, -1, -1, {280, 280}},
        {"zoomed, onto the right and bottom edges", {743, 487}, 1, 1, {1024, 768}, {744, 488}, 1, 1, {280, 280}},
        {"zoomed, top left", {0, 0}, -1, -1, {1024, 768}, {2, 2}, 1, 1, {280, 280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.engine.setWindowSize(c.window);
        rig.place.at = c.from;
        rig.place.screen = c.screen;
        rig.state.DriftX = c.driftX;
        rig.state.DriftY = c.driftY;
        // Called directly, with Floating left unset: the step itself does not depend on the
        // switch, which is the tick's concern.
        rig.engine.FloatStep();
        EXPECT_EQ(rig.place.at, c.to);
        EXPECT_EQ(rig.state.DriftX, c.newDriftX);
        EXPECT_EQ(rig.state.DriftY, c.newDriftY);
    }
}

// Two monitors side by side, the primary on the right, and a third below
// the left one: every screen but the primary lies off (0, 0).
const std::vector<Rect> kMonitors = {{1280, 0, 1024, 768}, {0, 0, 1280, 1024}, {0, 1024, 800, 600}};

TEST(Floating, OnSeveralScreensUsesTheScreenOfTheCentre) {
    struct Case {
        const char* name;
        Point from;
        int driftX, driftY;
        Point to;
        int newDriftX, newDriftY;
    };
    const Case steps[] = {
        {"primary, plain", {1400, 100}, 1, 1, {1401, 101}, 1, 1},
        {"primary, its left edge", {1280, 100}, -1, 1, {1282, 101}, 1, 1},
        {"primary, its right edge", {2164, 100}, 1, 1, {2162, 101}, -1, 1},
        {"primary, its bottom", {1400, 628}, 1, 1, {1401, 626}, 1, -1},
        {"left, its right edge: stays on it", {1140, 500}, 1, 1, {1138, 501}, -1, 1},
        {"left, its bottom", {600, 884}, 1, 1, {601, 882}, 1, -1},
        {"left, its top", {600, 0}, 1, -1, {601, 2}, 1, 1},
        {"below, its top: stays below", {300, 1024}, 1, -1, {301, 1026}, 1, 1},
        {"below, its bottom", {300, 1484}, 1, 1, {301, 1482}, 1, -1},
        {"centre on no screen: the primary's bounds", {-500, 100}, -1, 1, {1282, 101}, 1, 1},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.place.monitors = kMonitors;
        rig.place.at = c.from;
        rig.state.DriftX = c.driftX;
        rig.state.DriftY = c.driftY;
        rig.engine.FloatStep();
        EXPECT_EQ(rig.place.at, c.to);
        EXPECT_EQ(rig.state.DriftX, c.newDriftX);
        EXPECT_EQ(rig.state.DriftY, c.newDriftY);
    }

    const struct {
        const char* name;
        Point from, to;
    } switchOn[] = {
        {"on the left screen, over its bottom edge", {300, 900}, {300, 877}},
        {"wholly on the left screen: stays", {300, 800}, {300, 800}},
        {"over the left screen's top edge", {300, -10}, {300, 5}},
        {"on the primary, over its left edge into the left screen", {1250, 300}, {1285, 300}},
        {"below, over its right edge", {700, 1100}, {655, 1100}},
        {"nowhere: onto the primary", {5000, 5000}, {2159, 621}},
    };
    for (const auto& c : switchOn) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.place.monitors = kMonitors;
        rig.place.at = c.from;
        rig.engine.ToggleFloating();
        EXPECT_EQ(rig.place.at, c.to);
    }
}

// The centre decides: at x = 953 it is 953 + 70 = 1023, the last column of the screen, and the
// window stays however far it hangs over; at 954 it is 1024 and the window moves. A lost window
// goes to the nearest screen, flush with the edge and without the margin used when floating is
// switched on. In the gap case the centre (1070, 1370) is about 270 pixels from the lower screen
// and 346 from the left one. At the extreme place, x + 70 no longer fits a 32-bit int, yet the
// window must still end at the right edge.
TEST(Rescue, OnlyAWindowWhoseCentreIsOnNoScreenMoves) {
    struct Case {
        const char* name;
        std::vector<Rect> screens;
        Point from, to;
        Size window{140, 140};
    };
    const std::vector<Rect> one = {{0, 0, 1024, 768}};
    const Case cases[] = {
        {"lost at 2000, 2000", one, {2000, 2000}, {884, 628}},
        {"lost above and left", one, {-500, -300}, {0, 0}},
        {"lost below, within the width", one, {300, 900}, {300, 628}},
        {"centre on the last pixel: kept", one, {953, 697}, {953, 697}},
        {"centre one past the last pixel", one, {954, 697}, {884, 628}},
        {"hanging far over the corner, centre on: kept", one, {-70, -70}, {-70, -70}},
        {"centre off by one to the left", one, {-71, 100}, {0, 100}},
        {"smaller than the window: its corner", {{0, 0, 100, 90}}, {500, 500}, {0, 0}},
        {"the extreme place", one, {2147483647, -2147483647 - 1}, {884, 0}},
        {"on the left monitor: kept", kMonitors, {100, 800}, {100, 800}},
        {"to the nearest, the one below", kMonitors, {100, 1700}, {100, 1484}},
        {"to the nearest, the primary", kMonitors, {2400, 300}, {2164, 300}},
        {"the gap right of the one below", kMonitors, {1000, 1300}, {660, 1300}},
        {"no screen at all: kept", {}, {5000, 5000}, {5000, 5000}},
        {"zoomed, lost at 2000, 2000", one, {2000, 2000}, {744, 488}, {280, 280}},
        {"zoomed, centre on the last pixel: kept", one, {883, 627}, {883, 627}, {280, 280}},
        {"zoomed, centre one past the last pixel", one, {884, 627}, {744, 488}, {280, 280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.engine.setWindowSize(c.window);
        rig.place.monitors = c.screens;
        // With no monitors listed the single screen size is emptied too, so that neither field
        // offers a screen.
        if (c.screens.empty()) rig.place.screen = {0, 0};
        rig.place.at = c.from;
        rig.engine.BringOntoScreen();
        EXPECT_EQ(rig.place.at, c.to);
        // A kept window must not even be moved to where it already is; a rescued one moves once,
        // straight to its final place.
        EXPECT_EQ(rig.place.moves.size(), c.from == c.to ? 0u : 1u);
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
    test::EngineRig fakes;
    ClockEngine engine{state,
                       {fakes.clock, fakes.place, fakes.player, fakes.notices, fakes.ringing, fakes.doNotDisturb, fakes.ticks, fakes.files,
                        fakes.charaFile, seeded, fakes.formats, fakes.surfaces}};
    std::map<std::pair<int, int>, int> seen;
    for (int i = 0; i < 4000; ++i) {
        engine.ToggleFloating();  // on: new directions
        ++seen[{state.DriftX, state.DriftY}];
        engine.ToggleFloating();  // off
    }
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [direction, count] : seen) {
        EXPECT_NEAR(count, 1000, 120) << direction.first << "," << direction.second;
    }
}

}  // namespace
}  // namespace brontal
