// The alarm's desktop notifications against a stand-in notification server
// on a private session bus: what is sent, the actions, the closing, and the
// servers and buses that fail.
#include "ui/ports/DesktopNotifier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>
#include <cstdio>

#include "tests/support/NotificationBus.h"

namespace brontal {
namespace {

using test::NotificationBus;
using test::WaitFor;

// The standard error output of the test, written to a file for a while.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        std::FILE* file = std::tmpfile();
        fd_ = ::dup(::fileno(file));
        std::fclose(file);
        ::dup2(fd_, 2);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(fd_);
    }
    QStringList lines() const {
        std::fflush(stderr);
        QByteArray text;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
            if (got <= 0) break;
            text.append(buffer, got);
            at += got;
        }
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    int saved_ = -1;
    int fd_ = -1;
};

int gConnections = 0;

class DesktopNotifierTest : public ::testing::Test {
protected:
    // A notifier on the test's bus whose actions are counted; a snooze or a
    // stop stops the alarm, as the clock's do.
    DesktopNotifier& makeNotifier(NotificationBus& bus) {
        const QString name = QStringLiteral("notifier-%1").arg(++gConnections);
        connectionName_ = name;
        notifier_ =
            std::make_unique<DesktopNotifier>(DesktopNotifier::Setup{QStringLiteral("Brontal"),
                                                                     [] {
                                                                         QImage icon(16, 8, QImage::Format_ARGB32);
                                                                         icon.fill(Qt::red);
                                                                         return icon;
                                                                     },
                                                                     [this] {
                                                                         ++stops_;
                                                                         notifier_->stopped();
                                                                     },
                                                                     [this] {
                                                                         ++snoozes_;
                                                                         notifier_->stopped();
                                                                     },
                                                                     [this, open = bus.opener(name)] {
                                                                         ++opened_;
                                                                         return open();
                                                                     }});
        return *notifier_;
    }

    void TearDown() override {
        notifier_.reset();
        if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
    }

    std::unique_ptr<DesktopNotifier> notifier_;
    QString connectionName_;
    int stops_ = 0;
    int snoozes_ = 0;
    std::atomic<int> opened_ = 0;
};

TEST_F(DesktopNotifierTest, RingingSendsTheAlarmWithItsActionsAfterAskingForThem) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    DesktopNotifier& notifier = makeNotifier(bus);
    notifier.stopped();  // nothing rings yet: the bus stays closed
    QCoreApplication::processEvents();
    EXPECT_EQ(opened_, 0);

    notifier.ringing(7, 5, RingKind::Alarm);
    const QJsonObject notify = bus.waitForCall(QStringLiteral("Notify"));
    ASSERT_FALSE(notify.isEmpty());
    EXPECT_EQ(bus.calls().at(1).value("call").toString(), QStringLiteral("GetCapabilities"));
    EXPECT_EQ(notify.value("app_name").toString(), QStringLiteral("Brontal"));
    EXPECT_EQ(notify.value("app_icon").toString(), QStringLiteral("brontal"));
    EXPECT_EQ(notify.value("summary").toString(), QStringLiteral("響鬧 07:05"));
    EXPECT_EQ(notify.value("body").toString(), QStringLiteral("已到響鬧時間 07:05。"));
    EXPECT_EQ(notify.value("actions").toArray(),
              QJsonArray({"stop", QStringLiteral("停止響鬧"), "snooze", QStringLiteral("5分鐘後再響")}));
    const QJsonObject hints = notify.value("hints").toObject();
    EXPECT_EQ(hints.value("urgency").toObject().value("byte").toInt(-1), 2);
    EXPECT_EQ(hints.value("desktop-entry").toString(), QStringLiteral("brontal"));
    // Width, height, bytes per row, alpha, bits, channels, then the count of the bytes.
    EXPECT_EQ(hints.value("image-data").toArray(), QJsonArray({16, 8, 64, true, 8, 4, 16 * 8 * 4}));
    EXPECT_EQ(notify.value("timeout").toInt(-1), 0);

    notifier.missed(6, 30);
    bus.waitForCall(QStringLiteral("Notify"), 2);
    EXPECT_EQ(opened_, 1);
}

TEST_F(DesktopNotifierTest, NoActionsWhereTheServerShowsNone) {
    NotificationBus bus({QStringLiteral("--no-actions")});
    ASSERT_TRUE(bus.ready());
    makeNotifier(bus).ringing(7, 0, RingKind::Alarm);
    const QJsonObject notify = bus.waitForCall(QStringLiteral("Notify"));
    ASSERT_FALSE(notify.isEmpty());
    EXPECT_EQ(notify.value("actions").toArray(), QJsonArray());
}

TEST_F(DesktopNotifierTest, MissedAlarmSaysSoWithoutActions) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    makeNotifier(bus).missed(6, 59);
    const QJsonObject notify = bus.waitForCall(QStringLiteral("Notify"));
    ASSERT_FALSE(notify.isEmpty());
    EXPECT_EQ(notify.value("summary").toString(), QStringLiteral("錯過了響鬧 06:59"));
    EXPECT_EQ(notify.value("body").toString(), QStringLiteral("06:59 的響鬧錯過太久，沒有響起。"));
    EXPECT_EQ(notify.value("actions").toArray(), QJsonArray());
    EXPECT_EQ(notify.value("hints").toObject().value("urgency").toObject().value("byte").toInt(-1), 2);
}

// The server's id of the ringing notification once the notifier knows it:
// after the snooze action reached it, which stops the alarm and closes it.
TEST_F(DesktopNotifierTest, EachActionReachesItsCallbackAndClosesTheNotification) {
    for (const QString& key : {QStringLiteral("stop"), QStringLiteral("snooze")}) {
        SCOPED_TRACE(key.toStdString());
        stops_ = snoozes_ = 0;
        NotificationBus bus;
        ASSERT_TRUE(bus.ready());
        makeNotifier(bus).ringing(7, 0, RingKind::Alarm);
        const int id = bus.waitForCall(QStringLiteral("Notify")).value("id").toInt();
        ASSERT_GT(id, 0);
        // The answer may still be on its way: the action is repeated until heard.
        ASSERT_TRUE(WaitFor([&] {
            bus.control(QStringLiteral("Invoke"), {uint(id), key});
            return WaitFor([&] { return stops_ + snoozes_ > 0; }, 1);
        }));
        EXPECT_EQ(key == QLatin1String("stop") ? stops_ : snoozes_, 1);
        const QJsonObject close = bus.waitForCall(QStringLiteral("CloseNotification"));
        EXPECT_EQ(close.value("id").toInt(), id);
        TearDown();
    }
}

TEST_F(DesktopNotifierTest, SignalsOfOtherSendersAndOtherNotificationsAreIgnored) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    DesktopNotifier& notifier = makeNotifier(bus);
    notifier.missed(6, 0);
    const QJsonObject missed = bus.waitForCall(QStringLiteral("Notify"));
    notifier.ringing(7, 0, RingKind::Alarm);
    const QJsonObject ringing = bus.waitForCall(QStringLiteral("Notify"), 2);
    const uint id = ringing.value("id").toInt();
    ASSERT_GT(id, 0u);
    const QString client = ringing.value("sender").toString();
    // Another program sends the server's signal straight to the clock; the
    // server itself invokes an action of the missed alarm's notification.
    bus.control(QStringLiteral("Spoof"), {id, QStringLiteral("stop"), client});
    bus.control(QStringLiteral("Invoke"), {uint(missed.value("id").toInt()), QStringLiteral("stop")});
    // Signals of the server come in order: once a snooze is heard, the rest were too.
    ASSERT_TRUE(WaitFor([&] {
        bus.control(QStringLiteral("Invoke"), {id, QStringLiteral("snooze")});
        return WaitFor([&] { return snoozes_ > 0; }, 1);
    }));
    EXPECT_EQ(stops_, 0);
}

TEST_F(DesktopNotifierTest, ClosedNotificationIsForgotten) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    DesktopNotifier& notifier = makeNotifier(bus);
    notifier.ringing(7, 0, RingKind::Alarm);
    const uint first = bus.waitForCall(QStringLiteral("Notify")).value("id").toInt();
    ASSERT_GT(first, 0u);
    // Wait until the notifier knows the id: a snooze is heard.
    ASSERT_TRUE(WaitFor([&] {
        bus.control(QStringLiteral("Invoke"), {first, QStringLiteral("snooze")});
        return WaitFor([&] { return snoozes_ > 0; }, 1);
    }));
    notifier.ringing(7, 5, RingKind::Alarm);
    const uint second = bus.waitForCall(QStringLiteral("Notify"), 2).value("id").toInt();
    ASSERT_TRUE(WaitFor([&] {
        bus.control(QStringLiteral("Invoke"), {second, QStringLiteral("snooze")});
        return WaitFor([&] { return snoozes_ > 1; }, 1);
    }));
    const std::size_t closes = bus.calls(QStringLiteral("CloseNotification")).size();
    notifier.ringing(7, 10, RingKind::Alarm);
    const uint third = bus.waitForCall(QStringLiteral("Notify"), 3).value("id").toInt();
    ASSERT_TRUE(WaitFor([&] {
        bus.control(QStringLiteral("Invoke"), {third, QStringLiteral("snooze")});
        return WaitFor([&] { return snoozes_ > 2; }, 1);
    }));
    // The user dismisses it on the desktop; an action for it after that does nothing.
    bus.control(QStringLiteral("Close"), {third, 2u});
    bus.control(QStringLiteral("Invoke"), {third, QStringLiteral("stop")});
    notifier.ringing(7, 15, RingKind::Alarm);
    const QJsonObject fourth = bus.waitForCall(QStringLiteral("Notify"), 4);
    EXPECT_EQ(fourth.value("replaces_id").toInt(-1), 0);
    ASSERT_TRUE(WaitFor([&] {
        bus.control(QStringLiteral("Invoke"), {uint(fourth.value("id").toInt()), QStringLiteral("snooze")});
        return WaitFor([&] { return snoozes_ > 3; }, 1);
    }));
    EXPECT_EQ(stops_, 0);
    EXPECT_GT(bus.calls(QStringLiteral("CloseNotification")).size(), closes);
}

TEST_F(DesktopNotifierTest, StoppedBeforeTheServerAnsweredClosesItWhenItDoes) {
    NotificationBus bus({QStringLiteral("--delay"), QStringLiteral("1")});
    ASSERT_TRUE(bus.ready());
    DesktopNotifier& notifier = makeNotifier(bus);
    notifier.ringing(7, 0, RingKind::Alarm);
    const int id = bus.waitForCall(QStringLiteral("Notify")).value("id").toInt();
    notifier.stopped();
    EXPECT_EQ(bus.waitForCall(QStringLiteral("CloseNotification")).value("id").toInt(), id);
}

TEST_F(DesktopNotifierTest, StoppedBeforeTheBusOpenedSendsNothing) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    DesktopNotifier& notifier = makeNotifier(bus);
    notifier.ringing(7, 0, RingKind::Alarm);
    notifier.stopped();
    notifier.missed(7, 1);
    const QJsonObject notify = bus.waitForCall(QStringLiteral("Notify"));
    EXPECT_EQ(notify.value("summary").toString(), QStringLiteral("錯過了響鬧 07:01"));
    EXPECT_TRUE(bus.calls(QStringLiteral("GetCapabilities")).empty());
}

TEST_F(DesktopNotifierTest, SilentServerHoldsNothingUp) {
    NotificationBus bus({QStringLiteral("--mute")});
    ASSERT_TRUE(bus.ready());
    StderrCapture errors;
    DesktopNotifier& notifier = makeNotifier(bus);
    QElapsedTimer took;
    took.start();
    notifier.ringing(7, 0, RingKind::Alarm);
    const qint64 ringing = took.elapsed();
    ASSERT_FALSE(bus.waitForCall(QStringLiteral("Notify")).isEmpty());
    // The clock's ticks go on while the server keeps its answer.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 5; }, 10));
    notifier.stopped();
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors.lines().isEmpty());
    // Far above what a call that returns at once takes, far below a wait for the bus.
    EXPECT_LT(ringing, 1000);
}

TEST_F(DesktopNotifierTest, FailuresCostOneLineEach) {
    struct Case {
        const char* name;
        QStringList server;
        bool withServer;
        bool withBus;
        const char* reason;
    };
    const Case cases[] = {
        {"the server refuses", {QStringLiteral("--fail")}, true, true, "the stand-in server refuses"},
        {"no server on the bus", {}, false, true, "org.freedesktop.Notifications"},
        {"no bus at all", {}, false, false, "/nonexistent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stops_ = snoozes_ = 0;
        NotificationBus bus(c.server, c.withServer);
        ASSERT_FALSE(bus.address().isEmpty());
        StderrCapture errors;
        const QString name = QStringLiteral("notifier-%1").arg(++gConnections);
        connectionName_ = name;
        const QString address = c.withBus ? bus.address() : QStringLiteral("unix:path=/nonexistent/bus");
        {
            DesktopNotifier notifier({QStringLiteral("Brontal"), nullptr, nullptr, nullptr,
                                      [address, name] { return QDBusConnection::connectToBus(address, name); }});
            notifier.ringing(7, 0, RingKind::Alarm);
            ASSERT_TRUE(WaitFor([&] { return !errors.lines().isEmpty(); }));
            notifier.stopped();
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const QStringList lines = errors.lines();
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral(": 07:00 的響鬧通知無法顯示："))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QLatin1String(c.reason))) << lines[0].toStdString();
        TearDown();
    }
}

}  // namespace
}  // namespace brontal
