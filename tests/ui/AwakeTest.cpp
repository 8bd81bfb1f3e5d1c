// What keeps the screen and the machine awake while the alarm rings: the
// screen's wakes on a timer fired by hand, and logind's lock against a
// stand-in logind (tests/support/logind_server.py) on a private bus that
// each test starts, or against buses that fail.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/FakeOneShotTimer.h"
#include "tests/support/NotificationBus.h"
#include "tests/support/PrivateBusDaemon.h"
#include "ui/ports/AwakeWhileRinging.h"
#include "ui/ports/SleepInhibitor.h"

namespace brontal {
namespace {

using test::WaitFor;

// A private bus with the stand-in logind on it, or none (withLogind false).
class LogindBus {
public:
    explicit LogindBus(const QStringList& options = {}, bool withLogind = true)
        : address_(daemon_.address().toStdString()) {
        if (!withLogind || address_.empty()) return;
        logind_.start(QStringLiteral("/usr/bin/python3"),
                      QStringList{QStringLiteral(BRONTAL_TEST_SUPPORT_DIR "/logind_server.py"),
                                  QStringLiteral("--address"), QString::fromStdString(address_),
                                  QStringLiteral("--log"), folder_.filePath(QStringLiteral("calls.jsonl"))} +
                          options);
        WaitFor([this] { return !calls("ready").empty() || logind_.state() == QProcess::NotRunning; }, 30);
    }
    ~LogindBus() {
        logind_.kill();
        logind_.waitForFinished(5000);
    }
    LogindBus(const LogindBus&) = delete;
    LogindBus& operator=(const LogindBus&) = delete;

    const std::string& address() const { return address_; }
    int daemonPid() const { return daemon_.pid(); }

    std::vector<QJsonObject> calls(const QString& name) const {
        std::vector<QJsonObject> found;
        QFile log(folder_.filePath(QStringLiteral("calls.jsonl")));
        if (!log.open(QIODevice::ReadOnly)) return found;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call.value(QStringLiteral("call")).toString() == name) found.push_back(call);
        }
        return found;
    }

private:
    test::PrivateBusDaemon daemon_;
    QTemporaryDir folder_;
    std::string address_;
    QProcess logind_;
};

// The lines written to a log file.
class Log {
public:
    Log() : file_(std::tmpfile()) {}
    ~Log() { std::fclose(file_); }
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    std::FILE* file() const { return file_; }
    QStringList lines() const {
        std::fflush(file_);
        std::rewind(file_);
        QByteArray text;
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, qsizetype(n));
        std::fseek(file_, 0, SEEK_END);
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    std::FILE* file_;
};

TEST(SleepInhibitorTest, HoldsTheLockForTheRingAndReleasesItAtItsEnd) {
    LogindBus bus;
    ASSERT_FALSE(bus.calls("ready").empty());
    Log log;
    SleepInhibitor inhibitor({bus.address(), log.file()});
    inhibitor.hold();
    ASSERT_TRUE(WaitFor([&] { return inhibitor.held(); }));
    const std::vector<QJsonObject> asked = bus.calls("Inhibit");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].value(QStringLiteral("what")).toString(), QStringLiteral("sleep:idle"));
    EXPECT_EQ(asked[0].value(QStringLiteral("who")).toString(), QStringLiteral("Brontal"));
    EXPECT_EQ(asked[0].value(QStringLiteral("why")).toString(), QString::fromUtf8(SleepInhibitor::kWhy));
    EXPECT_EQ(asked[0].value(QStringLiteral("mode")).toString(), QStringLiteral("block"));
    inhibitor.hold();  // the ring goes on: one lock is enough
    EXPECT_TRUE(bus.calls("Released").empty());
    inhibitor.release();
    EXPECT_FALSE(inhibitor.held());
    EXPECT_TRUE(WaitFor([&] { return bus.calls("Released").size() == 1; }));
    // The next ring takes a new lock.
    inhibitor.hold();
    EXPECT_TRUE(WaitFor([&] { return inhibitor.held(); }));
    EXPECT_EQ(bus.calls("Inhibit").size(), 2u);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST(SleepInhibitorTest, ALockThatComesAfterTheRingEndedIsReleasedAtOnce) {
    LogindBus bus({QStringLiteral("--delay"), QStringLiteral("1")});
    Log log;
    SleepInhibitor inhibitor({bus.address(), log.file()});
    inhibitor.hold();
    inhibitor.release();
    ASSERT_TRUE(WaitFor([&] { return bus.calls("Released").size() == 1; }));
    EXPECT_FALSE(inhibitor.held());
    EXPECT_FALSE(inhibitor.asking());
    // A ring that ends and starts again while the lock is on its way keeps it.
    inhibitor.hold();
    inhibitor.release();
    inhibitor.hold();
    ASSERT_TRUE(WaitFor([&] { return inhibitor.held(); }));
    EXPECT_EQ(bus.calls("Inhibit").size(), 2u);
    EXPECT_EQ(bus.calls("Released").size(), 1u);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(SleepInhibitorTest, ALockOnItsWayWhenTheInhibitorGoesIsReleased) {
    LogindBus bus({QStringLiteral("--delay"), QStringLiteral("0.5")});
    {
        SleepInhibitor inhibitor({bus.address(), stderr});
        inhibitor.hold();
        ASSERT_TRUE(WaitFor([&] { return bus.calls("Inhibit").size() == 1; }));
    }
    EXPECT_TRUE(WaitFor([&] { return bus.calls("Released").size() == 1; }));
}

TEST(SleepInhibitorTest, NoBusNoLogindOrARefusalIsOneLineForEachRing) {
    LogindBus withoutLogind({}, false);
    LogindBus refusing({QStringLiteral("--fail")});
    const struct {
        const char* name;
        std::string address;
        const char* why;
    } cases[] = {
        {"no bus", "unix:path=/nonexistent/system_bus_socket", "/nonexistent/system_bus_socket"},
        {"no logind", withoutLogind.address(), "org.freedesktop.login1"},
        {"refused", refusing.address(), "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        SleepInhibitor inhibitor({c.address, log.file()});
        for (int ring = 1; ring <= 2; ++ring) {
            inhibitor.hold();
            ASSERT_TRUE(WaitFor([&] { return !inhibitor.asking(); }));
            inhibitor.release();
            const QStringList lines = log.lines();
            ASSERT_EQ(lines.size(), ring) << lines.join(u'\n').toStdString();
            EXPECT_TRUE(lines.back().startsWith(QString::fromUtf8(program_invocation_short_name) +
                                                QStringLiteral(": 響鬧期間無法阻止電腦睡眠：")))
                << lines.back().toStdString();
            EXPECT_TRUE(lines.back().contains(QString::fromUtf8(c.why))) << lines.back().toStdString();
            EXPECT_TRUE(lines.back().endsWith(QStringLiteral("。")));
        }
        EXPECT_FALSE(inhibitor.held());
    }
}

TEST(SleepInhibitorTest, ABusThatNeverAnswersHoldsNothingUp) {
    LogindBus bus;
    ASSERT_EQ(::kill(bus.daemonPid(), SIGSTOP), 0);
    QElapsedTimer took;
    took.start();
    auto inhibitor = std::make_unique<SleepInhibitor>(SleepInhibitor::Setup{bus.address(), stderr});
    inhibitor->hold();
    inhibitor->release();
    inhibitor->hold();
    EXPECT_LT(took.elapsed(), 500);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 20; }, 10));
    EXPECT_TRUE(inhibitor->asking());
    inhibitor.reset();  // its thread still waits for the bus, and is left to it
}

TEST(AwakeWhileRingingTest, WakesTheScreenOnlyWhileItRings) {
    test::FakeOneShotTimer timer;
    int wakes = 0;
    Log log;
    AwakeWhileRinging awake(timer, {[&] { ++wakes; }, {"unix:path=/nonexistent/system_bus_socket", log.file()}});
    EXPECT_FALSE(timer.pending()) << "a quiet clock has no timer running";
    awake.ringStarted();
    EXPECT_EQ(wakes, 1);
    for (int wake = 2; wake <= 5; ++wake) {
        ASSERT_TRUE(timer.pending());
        EXPECT_LE(timer.armed, 20000);
        timer.fire();
        EXPECT_EQ(wakes, wake);
    }
    awake.ringEnded();
    EXPECT_FALSE(timer.pending());
    EXPECT_EQ(wakes, 5);
    // Without a bus the ring goes on with one line.
    EXPECT_TRUE(WaitFor([&] { return !awake.inhibitor().asking(); }));
    EXPECT_TRUE(log.lines().isEmpty()) << "a ring that ended misses no lock";
    awake.ringStarted();
    EXPECT_EQ(wakes, 6);
    EXPECT_TRUE(timer.pending());
    EXPECT_TRUE(WaitFor([&] { return log.lines().size() == 1; }));
    awake.ringEnded();
}

}  // namespace
}  // namespace brontal
