// Floating switched on from the menu takes its first step within a step's
// time, not at the next second the idle clock waits for.
#include <gtest/gtest.h>

#include "WindowRig.h"

namespace brontal {
namespace {

using test::WindowRig;

TEST(ClockWindow, FloatingSwitchedOnStepsWithoutWaitingForTheNextSecond) {
    WindowRig rig;
    rig.create();
    // 10:20:30.000 drawn: the idle heartbeat waits a whole second.
    CallHandler([&] { rig.form.engine().Tick(); });
    rig.form.heartbeat().start();
    rig.form.heartbeat().rearm();
    ASSERT_GT(rig.form.Timer1().remainingMilliseconds(), 900);

    rig.form.K19Click();
    ASSERT_EQ(rig.form.state().Floating, 1);
    EXPECT_LE(rig.form.Timer1().remainingMilliseconds(), kFloatingTickMilliseconds);
    rig.form.K19Click();
    EXPECT_GT(rig.form.Timer1().remainingMilliseconds(), kFloatingTickMilliseconds) << "off: the next second again";
    rig.form.heartbeat().stop();
}

}  // namespace
}  // namespace brontal
