#pragma once
// The alarm's notifications on the desktop, through the notification server
// of the session bus (org.freedesktop.Notifications). The ringing alarm's
// notification offers stop and snooze where the server shows actions, and
// goes when the alarm is stopped; a missed alarm gets one of its own.
//
// Nothing here waits. The bus is opened on a thread of its own when the
// first notification is due, since opening it blocks until the bus daemon
// answers, and one that took the connection but never answers would hold the
// clock for good. Every call to the server is asynchronous. A server that is
// slow, missing or refuses, and a session without a bus, cost one line on
// the standard error output for each notification that could not be shown.
#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "clock/EnginePorts.h"

class QDBusMessage;
class QDBusPendingCall;
class QThread;

namespace brontal {

class NotificationSignals;

class DesktopNotifier final : public AlarmNotices {
public:
    struct Setup {
        QString appName;               // the program's name, as the server lists it
        std::function<QImage()> icon;  // the program's icon, read when first needed
        std::function<void()> stop;    // the notification's stop action
        std::function<void()> snooze;  // its snooze action
        // The bus the notifications go to; the session bus unless a test
        // gives its own. Runs on the opening thread.
        std::function<QDBusConnection()> openBus;
    };

    explicit DesktopNotifier(Setup setup);
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void ringing(int hour, int minute, RingKind kind) override;
    void missed(int hour, int minute) override;
    void unanswered(int hour, int minute, int minutes) override;
    void stopped() override;

    // Whether the bus is still being opened. At the end of the program it
    // means a bus daemon that does not answer, for which Qt's D-Bus module
    // would wait at the exit as long as the opening waits: for good.
    bool opening() const;

private:
    friend class NotificationSignals;

    enum class Bus : std::uint8_t { Closed, Opening, Open, Failed };
    enum class Kind : std::uint8_t { Ringing, Missed };
    struct Notice {
        Kind kind;
        int hour;
        int minute;
        std::uint64_t ticket;  // the ringing it belongs to
    };

    void post(Notice notice);
    void openBus();
    void busOpened();
    void send(const Notice& notice);
    void notify(const Notice& notice, bool withActions);
    void shown(const Notice& notice, const QDBusMessage& reply);
    void close(std::uint32_t id);
    void fail(const Notice& notice, const QString& why) const;
    void actionInvoked(std::uint32_t id, const QString& key, const QDBusMessage& signal);
    void notificationClosed(std::uint32_t id);
    void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> done);

    Setup setup_;
    Bus bus_ = Bus::Closed;
    QDBusConnection connection_{QString()};
    QThread* opener_ = nullptr;
    // Receives the server's signals. It must outlive a thread that still
    // opens the bus, so it is left behind with that thread.
    std::unique_ptr<NotificationSignals> signals_;
    std::vector<Notice> waiting_;  // until the bus is open
    QImage icon_;
    // Each ringing and each stop take a new ticket: an answer for an older
    // one belongs to an alarm that has stopped since.
    std::uint64_t ticket_ = 0;
    std::uint32_t ringingId_ = 0;  // the server's number of the ringing alarm's notification
    QString ringingServer_;        // the unique bus name of the server that showed it
};

}  // namespace brontal
