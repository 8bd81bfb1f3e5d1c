// A session bus that takes the connection and never answers (its daemon
// stopped): the notification neither holds up the caller nor the event
// loop. Qt's D-Bus module then waits for that bus at the process's exit for
// good, so this test has a process, and an ending, of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tests/support/NotificationBus.h"
#include "ui/ports/DesktopNotifier.h"

namespace brontal {
namespace {

TEST(NotifierHungBusTest, BusThatNeverAnswersHoldsNothingUp) {
    test::NotificationBus bus({}, false);
    ASSERT_GT(bus.daemonPid(), 0);
    ASSERT_EQ(::kill(bus.daemonPid(), SIGSTOP), 0);
    auto* notifier =
        new DesktopNotifier({.appName = QStringLiteral("Brontal"), .openBus = bus.opener(QStringLiteral("hung"))});
    QElapsedTimer took;
    took.start();
    notifier->ringing(7, 0, RingKind::Alarm);
    notifier->stopped();
    notifier->missed(7, 0);
    EXPECT_LT(took.elapsed(), 1000);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    EXPECT_TRUE(test::WaitFor([&] { return ticks >= 20; }, 10));
    EXPECT_TRUE(notifier->opening());
    // Its thread still waits for the bus: the notifier leaves it behind.
    delete notifier;
}

}  // namespace
}  // namespace brontal

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(result);
}
