#pragma once
// The alarm's notifications on the desktop, through the notification server
// of the session bus (org.freedesktop.Notifications). The ringing alarm's
// notification says whether the alarm rings at its time or again after a
// snooze, and offers stop and snooze where the server shows actions; it goes
// when the alarm is stopped or snoozed, and when the ring time ends
// unanswered another one takes its place, saying so. Those share one place
// on the desktop: each replaces the one before it that is still up, so they
// never stack. A missed alarm gets a notification of its own.
//
// Nothing here waits, but the closing at the program's end. The bus is
// opened on a thread of its own when the first notification is due, since
// opening it blocks until the bus daemon answers, and one that took the
// connection but never answers would hold the clock for good. Every call to
// the server is asynchronous. A server that is slow, missing or refuses, and
// a session without a bus, cost one line on the standard error output for
// each notification that could not be shown.
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "clock/EnginePorts.h"

class QDBusMessage;
class QThread;

namespace brontal {

class NotificationSignals;

// It also tells whether the server asks for quiet ("do not disturb"): its
// property Inhibited, which some desktops' servers have, read when a chime
// is due. An answer that does not come within kQuietWaitMs, from a bus or
// a server that does not answer or has no such property, is "not quiet".
class DesktopNotifier final : public AlarmNotices, public DoNotDisturb {
public:
    // The captions of the ringing notification's two actions.
    struct Captions {
        QString stop;
        QString snooze;
    };

    struct Setup {
        QString appName;  // the program's name, as the server lists it
        // The picture each notification shows (the current figure), read
        // for each one; none for a null image.
        std::function<QImage()> picture = nullptr;
        std::function<void()> stop = nullptr;    // the notification's stop action
        std::function<void()> snooze = nullptr;  // its snooze action
        // The actions' captions, read for each ringing notification; without
        // them the notification offers no actions.
        std::function<Captions()> captions = nullptr;
        // The bus the notifications go to; the session bus unless a test
        // gives its own. Runs on the opening thread.
        std::function<QDBusConnection()> openBus = nullptr;
    };

    explicit DesktopNotifier(Setup setup);
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void ringing(int hour, int minute, RingKind kind) override;
    void missed(int hour, int minute) override;
    void unanswered(int hour, int minute, int minutes) override;
    void stopped() override;
    void ask(std::function<void(bool quiet)> answer) override;
    static constexpr int kQuietWaitMs = 1000;

    // The program ends: a ringing alarm's notification is closed now, since
    // its actions would go nowhere, also one whose number the server has yet
    // to give. The server is awaited at most about kEndWaitMs, and not at
    // all while the bus is still being opened. Nothing is sent after this.
    void closeAtEnd();
    static constexpr int kEndWaitMs = 300;

    // Whether the bus is still being opened. At the end of the program it
    // means a bus daemon that does not answer, for which Qt's D-Bus module
    // would wait at the exit as long as the opening waits: for good.
    bool opening() const;

private:
    friend class NotificationSignals;

    enum class Bus : std::uint8_t { Closed, Opening, Open, Failed };
    // The ringing alarm and the unanswered one share their place on the
    // desktop; a missed alarm's notification stands alone.
    enum class Kind : std::uint8_t { Ringing, Snoozed, Unanswered, Missed };
    struct Notice {
        Kind kind;
        int hour;
        int minute;
        int minutes;           // how long it rang unanswered
        std::uint64_t ticket;  // the ringing it belongs to
    };
    static bool rings(Kind kind) { return kind == Kind::Ringing || kind == Kind::Snoozed; }

    void post(Notice notice);
    void flush();
    void openBus();
    void busOpened();
    void sendShared(const Notice& notice);
    void notify(const Notice& notice, bool withActions);
    void shown(const Notice& notice, const QDBusMessage& reply);
    void settle();
    void closeStaleRinging();
    void close(std::uint32_t id);
    void fail(const Notice& notice, const QString& why) const;
    void actionInvoked(std::uint32_t id, const QString& key, const QDBusMessage& signal);
    void notificationClosed(std::uint32_t id);
    void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> done);

    Setup setup_;
    Bus bus_ = Bus::Closed;
    bool ended_ = false;  // the program ends: nothing more is sent
    QDBusConnection connection_{QString()};
    QThread* opener_ = nullptr;
    // Receives the server's signals. It must outlive a thread that still
    // opens the bus, so it is left behind with that thread.
    std::unique_ptr<NotificationSignals> signals_;
    std::vector<Notice> missed_;  // until the bus is open
    // Each asker's answer, called once: by the server, or as "not quiet"
    // when it is too slow or cannot tell.
    using QuietAnswer = std::shared_ptr<std::function<void(bool)>>;
    std::vector<QuietAnswer> questions_;  // until the bus is open
    void askServer(const QuietAnswer& answer);
    // Each ringing, unanswered ring and stop take a new ticket: an answer
    // for an older one belongs to a ring that is over.
    std::uint64_t ticket_ = 0;

    // The shared place: the notice due there next, the one on its way to the
    // server (one at a time, so the next one knows what it replaces), and
    // the one the server shows, with its number and the unique bus name of
    // the server that showed it.
    std::optional<Notice> next_;
    std::optional<Kind> sending_;
    std::optional<QDBusPendingCall> notifying_;  // its Notify, once sent
    std::uint32_t shownId_ = 0;
    Kind shownKind_ = Kind::Ringing;
    std::uint64_t shownTicket_ = 0;
    QString shownServer_;
};

}  // namespace brontal
