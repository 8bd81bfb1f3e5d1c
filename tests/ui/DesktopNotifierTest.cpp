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
    // Points descriptor 2 at a temporary file, so output written past the C and C++ streams is
    // caught as well. Captures must end in the reverse order of their start, since each puts back
    // what it found.
    StderrCapture() {
        // Text still buffered from before belongs to the old output; without the flush it could
        // end up in the capture.
        std::fflush(stderr);
        saved_ = ::dup(2);
        std::FILE* file = std::tmpfile();
        // A second descriptor keeps the file open when fclose closes the stream. The file has no
        // lasting name and vanishes once its last descriptor is closed.
        fd_ = ::dup(::fileno(file));
        std::fclose(file);
        ::dup2(fd_, 2);
    }
    ~StderrCapture() {
        // Flushed while descriptor 2 still leads to the file, so that late captured text does not
        // reach the real error output.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(fd_);
    }
    // Can be called repeatedly while the capture runs; each call reads the file again from its
    // start. Empty lines are left out, so the size of the list is the number of lines with text.
    QStringList lines() const {
        std::fflush(stderr);
        QByteArray text;
        char buffer[4096];
        for (off_t at = 0;;) {
            // fd_ and descriptor 2 share one file position. pread leaves it alone, where read with
            // a seek to the start would make the next error message overwrite earlier ones.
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

// Qt keeps its bus connections by name for the whole process, and a name in use gives back the
// existing connection. Counting up gives each notifier a new one, across tests too.
int gConnections = 0;

// The picture the notifier is given: three pixels of known colours and
// transparency in a row, the rest clear.
QImage TestPicture() {
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, qRgba(200, 10, 20, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 8, 255));
    return picture;
}

// The red, green, blue and alpha of a pixel of the picture sent, from the
// bytes the server got.
QRgb SentPixel(const QJsonObject& notify, int x, int y) {
    const QByteArray bytes = QByteArray::fromHex(notify.value("pixels").toString().toLatin1());
    const QJsonArray image = notify.value("hints").toObject().value("image-data").toArray();
    const int at = y * image.at(2).toInt() + x * 4;
    if (at + 4 > bytes.size()) return 0;
    const auto byte = [&](int i) { return static_cast<uchar>(bytes[at + i]); };
    return qRgba(byte(0), byte(1), byte(2), byte(3));
}

class DesktopNotifierTest : public ::testing::Test {
protected:
    // A notifier on the test's bus whose actions are counted; a snooze or a
    // stop stops the alarm, as the clock's do, unless actionsStop_ is off.
    DesktopNotifier& makeNotifier(NotificationBus& bus) {
        const QString name = QStringLiteral("notifier-%1").arg(++gConnections);
        connectionName_ = name;
        notifier_ = std::make_unique<DesktopNotifier>(DesktopNotifier::Setup{
            .appName = QStringLiteral("Brontal"),
            .picture = [this] { return picture_; },
            .stop =
                [this] {
                    ++stops_;
                    if (actionsStop_) notifier_->stopped();
                },
            .snooze =
                [this] {
                    ++snoozes_;
                    if (actionsStop_) notifier_->stopped();
                },
            .captions =
                [] {
                    return DesktopNotifier::Captions{QStringLiteral("停止響鬧"), QStringLiteral("10分鐘後再響")};
                },
            .openBus =
                [this, open = bus.opener(name)] {
                    ++opened_;
                    return open();
                }});
        return *notifier_;
    }

    // Invokes the action until the notifier heard it: the server's answer
    // with the notification's number may still be on its way.
    bool invokeUntilHeard(NotificationBus& bus, uint id, const QString& key) {
        const int before = stops_ + snoozes_;
        return WaitFor([&] {
            bus.control(QStringLiteral("Invoke"), {id, key});
            return WaitFor([&] { return stops_ + snoozes_ > before; }, 1);
        });
    }

    // Tests that loop over several buses also call this at the end of a round, to drop the
    // notifier and its connection before that round's bus goes away. The call by the test
    // framework afterwards then finds no notifier and a name already disconnected, which does no
    // harm.
    void TearDown() override {
        notifier_.reset();
        if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
    }

    std::unique_ptr<DesktopNotifier> notifier_;
    QString connectionName_;
    QImage picture_ = TestPicture();
    bool actionsStop_ = true;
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
    EXPECT_EQ(notify.value("actions").toArray(),
              QJsonArray({"stop", QStringLiteral("停止響鬧"), "snooze", QStringLiteral("10分鐘後再響")}));
    const QJsonObject hints = notify.value("hints").toObject();
    EXPECT_EQ(hints.value("desktop-entry").toString(), QStringLiteral("brontal"));
    // Width, height, bytes per row, alpha, bits, channels, then the count of
    // the bytes: the picture's own pixels, red, green, blue and alpha.
    EXPECT_EQ(hints.value("image-data").toArray(), QJsonArray({16, 8, 64, true, 8, 4, 16 * 8 * 4}));
    EXPECT_EQ(SentPixel(notify, 0, 0), qRgba(200, 10, 20, 255));
    EXPECT_EQ(SentPixel(notify, 1, 0), qRgba(0, 0, 8, 255));
    EXPECT_EQ(qAlpha(SentPixel(notify, 5, 5)), 0);
    EXPECT_EQ(notify.value("timeout").toInt(-1), 0);

    // The picture is read for each notification: the figure may have changed.
    picture_.setPixel(0, 0, qRgba(10, 200, 30, 255));
    notifier.missed(6, 30);
    EXPECT_EQ(SentPixel(bus.waitForCall(QStringLiteral("Notify"), 2), 0, 0), qRgba(10, 200, 30, 255));
    EXPECT_EQ(opened_, 1);
}

// What each notification says, and how urgent it is.
TEST_F(DesktopNotifierTest, EachNoticeSaysWhatItIs) {
    struct Case {
        const char* name;
        std::function<void(DesktopNotifier&)> send;
        const char16_t* summary;
        const char16_t* body;
        int urgency;
        bool actions;
    };
    const Case cases[] = {
        {"at the alarm's time", [](DesktopNotifier& n) { n.ringing(4, 48, RingKind::Alarm); }, u"響鬧 04:48",
         u"已到響鬧時間 04:48。", 2, true},
        {"again after a snooze", [](DesktopNotifier& n) { n.ringing(4, 48, RingKind::Snooze); }, u"響鬧 04:48（再響）",
         u"04:48 的響鬧延後了，現在再次響起。", 2, true},
        {"rang unanswered",
         [](DesktopNotifier& n) {
             n.ringing(7, 0, RingKind::Alarm);
             n.unanswered(7, 0, 10);
         },
         u"響鬧 07:00 無人回應", u"07:00 的響鬧響了10分鐘，無人回應。", 1, false},
        {"missed", [](DesktopNotifier& n) { n.missed(6, 59); }, u"錯過了響鬧 06:59", u"06:59 的響鬧已錯過，沒有響起。",
         2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationBus bus;
        ASSERT_TRUE(bus.ready());
        c.send(makeNotifier(bus));
        // The last notification sent is the one that stays.
        ASSERT_TRUE(WaitFor([&] {
            const auto notes = bus.calls(QStringLiteral("Notify"));
            return !notes.empty() && notes.back().value("body").toString() == QString::fromUtf16(c.body);
        })) << "the last body: "
            << bus.waitForCall(QStringLiteral("Notify")).value("body").toString().toStdString();
        const QJsonObject notify = bus.calls(QStringLiteral("Notify")).back();
        EXPECT_EQ(notify.value("summary").toString(), QString::fromUtf16(c.summary));
        EXPECT_EQ(notify.value("hints").toObject().value("urgency").toObject().value("byte").toInt(-1), c.urgency);
        EXPECT_EQ(notify.value("actions").toArray().isEmpty(), !c.actions);
        EXPECT_EQ(notify.value("timeout").toInt(-1), 0);
        TearDown();
    }
}

// The ringing alarm and what follows it take one place on the desktop: a
// notification still up is replaced (its number kept), never stacked.
TEST_F(DesktopNotifierTest, RingsAndTheirEndShareOnePlace) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    DesktopNotifier& notifier = makeNotifier(bus);
    const auto last = [&](std::size_t count) { return bus.waitForCall(QStringLiteral("Notify"), count); };

    notifier.ringing(4, 48, RingKind::Alarm);
    const uint first = last(1).value("id").toInt();
    ASSERT_GT(first, 0u);
    // Its snooze closes it; the ring after the snooze is the only one up.
    ASSERT_TRUE(invokeUntilHeard(bus, first, QStringLiteral("snooze")));
    EXPECT_EQ(bus.waitForCall(QStringLiteral("CloseNotification")).value("id").toInt(), int(first));
    notifier.ringing(4, 48, RingKind::Snooze);
    const QJsonObject snoozed = last(2);
    EXPECT_EQ(snoozed.value("shown").toArray(), QJsonArray({snoozed.value("id")}));

    // Rung again while its notification is up (before the server's answer
    // came, even): the new one takes its place.
    notifier.ringing(4, 48, RingKind::Snooze);
    const QJsonObject again = last(3);
    EXPECT_EQ(again.value("replaces_id"), snoozed.value("id"));
    EXPECT_EQ(again.value("shown").toArray(), QJsonArray({snoozed.value("id")}));

    // The ring time ends: the same notification says so, without actions.
    notifier.unanswered(4, 48, 10);
    const QJsonObject unanswered = last(4);
    EXPECT_EQ(unanswered.value("replaces_id"), snoozed.value("id"));
    EXPECT_EQ(unanswered.value("shown").toArray(), QJsonArray({snoozed.value("id")}));
    EXPECT_EQ(unanswered.value("body").toString(), QStringLiteral("04:48 的響鬧響了10分鐘，無人回應。"));
    EXPECT_EQ(bus.calls(QStringLiteral("CloseNotification")).size(), 1u);
    // The end leaves it up: it is news for whoever comes back.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    notifier.closeAtEnd();
    EXPECT_EQ(bus.calls(QStringLiteral("CloseNotification")).size(), 1u);
}

// The program ends while the alarm rings: its notification is closed before
// closeAtEnd returns, and nothing is sent after it.
TEST_F(DesktopNotifierTest, EndClosesTheRingingNotificationAtOnce) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    actionsStop_ = false;
    DesktopNotifier& notifier = makeNotifier(bus);
    notifier.ringing(7, 0, RingKind::Alarm);
    const uint id = bus.waitForCall(QStringLiteral("Notify")).value("id").toInt();
    ASSERT_TRUE(invokeUntilHeard(bus, id, QStringLiteral("stop")));  // the notifier knows its number
    notifier.closeAtEnd();
    const std::vector<QJsonObject> closes = bus.calls(QStringLiteral("CloseNotification"));
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].value("id").toInt(), int(id));
    notifier.ringing(7, 5, RingKind::Snooze);
    notifier.missed(7, 6);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(bus.calls(QStringLiteral("Notify")).size(), 1u);
}

TEST_F(DesktopNotifierTest, NoActionsWhereTheServerShowsNone) {
    NotificationBus bus({QStringLiteral("--no-actions")});
    ASSERT_TRUE(bus.ready());
    makeNotifier(bus).ringing(7, 0, RingKind::Alarm);
    const QJsonObject notify = bus.waitForCall(QStringLiteral("Notify"));
    ASSERT_FALSE(notify.isEmpty());
    EXPECT_EQ(notify.value("actions").toArray(), QJsonArray());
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
            DesktopNotifier notifier({.appName = QStringLiteral("Brontal"), .openBus = [address, name] {
                                          return QDBusConnection::connectToBus(address, name);
                                      }});
            notifier.ringing(7, 0, RingKind::Alarm);
            ASSERT_TRUE(WaitFor([&] { return !errors.lines().isEmpty(); }));
            notifier.stopped();
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const QStringList lines = errors.lines();
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral(": 07:00 的響鬧通知無法顯示："))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("。"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QLatin1String(c.reason))) << lines[0].toStdString();
        TearDown();
    }
}

// Whether the server asks for quiet: its Inhibited property where it has
// one, "not quiet" where it has none, and where no server or bus answers in
// time. Every question gets one answer.
TEST_F(DesktopNotifierTest, TellsWhetherTheServerAsksForQuiet) {
    struct Case {
        const char* name;
        QStringList options;
        bool withServer;
        bool quiet;
    };
    const Case cases[] = {
        {"do not disturb", {QStringLiteral("--inhibited")}, true, true},
        {"a server without the property", {}, true, false},
        {"no server on the bus", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationBus bus(c.options, c.withServer);
        ASSERT_TRUE(bus.ready());
        DesktopNotifier& notifier = makeNotifier(bus);
        std::vector<bool> answers;
        notifier.ask([&](bool quiet) { answers.push_back(quiet); });
        notifier.ask([&](bool quiet) { answers.push_back(quiet); });
        ASSERT_TRUE(WaitFor([&] { return answers.size() == 2; }, 10));
        EXPECT_EQ(answers, std::vector<bool>(2, c.quiet));
        WaitFor([] { return false; }, 2);  // past the wait for an answer
        EXPECT_EQ(answers.size(), 2u) << "one answer each";
    }
}

TEST_F(DesktopNotifierTest, ABusThatNeverAnswersIsNotQuiet) {
    NotificationBus bus;
    ASSERT_TRUE(bus.ready());
    ::kill(bus.daemonPid(), SIGSTOP);
    DesktopNotifier& notifier = makeNotifier(bus);
    std::vector<bool> answers;
    QElapsedTimer waited;
    waited.start();
    notifier.ask([&](bool quiet) { answers.push_back(quiet); });
    ASSERT_TRUE(WaitFor([&] { return !answers.empty(); }, 10));
    EXPECT_EQ(answers, std::vector<bool>{false});
    ::kill(bus.daemonPid(), SIGCONT);
}

}  // namespace
}  // namespace brontal
