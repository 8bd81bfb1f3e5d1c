// What the alarm's notification costs the clock's thread: the ringing call
// that a tick makes, and the longest the event loop is held while the
// notification goes out, is shown and is closed again, against a stand-in
// notification server on a private session bus. The clock's ticks run on
// that loop, so no tick waits longer than that.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "tests/support/NotificationBus.h"
#include "ui/ports/DesktopNotifier.h"

namespace brontal {
namespace {

// The longest gap between the turns of a 1 ms timer while `until` is false.
double LongestStallMs(const std::function<bool()>& until) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    turn.start(1);
    // The loop sleeps only in its wait for events, as the clock's does.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (until()) loop.quit();
    });
    check.start(5);
    loop.exec();
    return static_cast<double>(longest) / 1e6;
}

// Ringing (the bus opened afresh each time), shown, stopped, closed.
void BM_AlarmNotification(benchmark::State& state) {
    test::NotificationBus bus;
    if (!bus.ready()) {
        state.SkipWithError("no private bus or stand-in server");
        return;
    }
    int round = 0;
    double stall = 0;
    double ringing = 0;
    std::vector<double> stalls;
    for (auto _ : state) {
        const QString name = QStringLiteral("bench-%1").arg(++round);
        {
            DesktopNotifier notifier({.appName = QStringLiteral("Brontal"),
                                      .picture =
                                          [] {
                                              QImage icon(56, 56, QImage::Format_ARGB32);
                                              icon.fill(Qt::blue);
                                              return icon;
                                          },
                                      .openBus = bus.opener(name)});
            QElapsedTimer call;
            call.start();
            notifier.ringing(7, 0, RingKind::Alarm);
            const double took = static_cast<double>(call.nsecsElapsed()) / 1e6;
            state.SetIterationTime(took / 1e3);
            ringing = std::max(ringing, took);
            const std::size_t shown = static_cast<std::size_t>(round);
            const double s = LongestStallMs([&] {
                if (bus.calls(QStringLiteral("Notify")).size() < shown) return false;
                notifier.stopped();
                return bus.calls(QStringLiteral("CloseNotification")).size() >= shown;
            });
            stalls.push_back(s);
            stall = std::max(stall, s);
        }
        QDBusConnection::disconnectFromBus(name);
    }
    std::sort(stalls.begin(), stalls.end());
    if (!stalls.empty()) state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
    state.counters["longest_ringing_call_ms"] = ringing;
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_AlarmNotification)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

// The same loop with nothing sent: the stalls of a loaded machine alone.
void BM_NoNotification(benchmark::State& state) {
    double stall = 0;
    std::vector<double> stalls;
    for (auto _ : state) {
        QElapsedTimer waited;
        waited.start();
        const double s = LongestStallMs([&] { return waited.elapsed() >= 100; });
        stalls.push_back(s);
        stall = std::max(stall, s);
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_NoNotification)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brontal
