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

// The bus stops answering while the alarm rings: closing the notification
// at the program's end waits only its short while. First, while Qt's D-Bus
// module is not yet held by the bus of the test below.
TEST(NotifierHungBusTest, EndWaitsOnlyAMomentForABusThatStoppedAnswering) {
    test::NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    int stops = 0;
    auto* notifier = new DesktopNotifier({.appName = QStringLiteral("Brontal"),
                                          .stop = [&stops] { ++stops; },
                                          .captions =
                                              [] {
                                                  return DesktopNotifier::Captions{"stop", "snooze"};
                                              },
                                          .openBus = bus.opener(QStringLiteral("stopped-later"))});
    notifier->ringing(7, 0, RingKind::Alarm);
    const uint id = bus.waitForCall(QStringLiteral("Notify")).value("id").toInt();
    // Once the stop is heard, the notifier knows the notification's number.
    ASSERT_TRUE(test::WaitFor([&] {
        bus.control(QStringLiteral("Invoke"), {id, QStringLiteral("stop")});
        return test::WaitFor([&] { return stops > 0; }, 1);
    }));
    ASSERT_EQ(::kill(bus.daemonPid(), SIGSTOP), 0);
    QElapsedTimer took;
    took.start();
    notifier->closeAtEnd();
    EXPECT_LT(took.elapsed(), DesktopNotifier::kEndWaitMs + 700);
    // The connection is left to the process's end, which waits for nothing.
}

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
    notifier->closeAtEnd();  // nothing to close on a bus still being opened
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
