// The notice of a set wall clock is armed again each time it is heard, so
// that every later set is heard too. The timer's expiry stands in for a set
// of the clock, which a test cannot make without setting the clock of the
// whole machine.
#include "ui/ports/ClockChangeNotice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <ctime>

#include <gtest/gtest.h>

namespace brontal {
namespace {

int armings = 0;

// The first two armings expire in 20 ms, as if the clock were set then; the
// ones after them never.
ClockChangeArmTime SoonTwiceThenNever() {
    ++armings;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (armings > 2) return {now.tv_sec + 1'000'000, 0};
    const long nanoseconds = now.tv_nsec + 20'000'000;
    return {now.tv_sec + nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000};
}

struct HookGuard {
    explicit HookGuard(ClockChangeArmHook hook) { SetClockChangeArmHookForTesting(hook); }
    ~HookGuard() { SetClockChangeArmHookForTesting(nullptr); }
};

TEST(ClockChangeNotice, IsHeardAgainAfterItFired) {
    armings = 0;
    HookGuard guard(SoonTwiceThenNever);
    int heard = 0;
    ClockChangeNotice notice([&] { ++heard; });
    ASSERT_TRUE(notice.listening());
    const QDeadlineTimer deadline(10'000);
    while (heard < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(armings, 3) << "armed at the start and again after each notice";
}

}  // namespace
}  // namespace brontal
