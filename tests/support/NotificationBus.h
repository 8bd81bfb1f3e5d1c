#pragma once
// A private session bus for one test and the stand-in notification server
// on it (tests/support/notification_server.py), with what the server was
// sent, read back from its log, and its controls.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/PrivateBusDaemon.h"

namespace brontal::test {

// Runs the event loop until the condition holds; false when it never did.
inline bool WaitFor(const std::function<bool()>& condition, int seconds = 20) {
    const QDeadlineTimer deadline(qint64{seconds} * 1000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class NotificationBus {
public:
    // server: the stand-in server's options ("--no-actions", "--delay", ...),
    // or no server at all on the bus.
    explicit NotificationBus(const QStringList& serverOptions = {}, bool withServer = true)
        : address_(daemon_.address()) {
        if (!withServer || address_.isEmpty()) return;
        server_.start(QStringLiteral("/usr/bin/python3"),
                      QStringList{QStringLiteral(BRONTAL_TEST_SUPPORT_DIR "/notification_server.py"),
                                  QStringLiteral("--address"), address_, QStringLiteral("--log"), logPath()} +
                          serverOptions);
        WaitFor([this] { return !calls("ready").empty() || server_.state() == QProcess::NotRunning; }, 30);
    }

    ~NotificationBus() {
        if (controlled_) QDBusConnection::disconnectFromBus(QStringLiteral("control"));
        server_.kill();
        server_.waitForFinished(5000);
    }
    NotificationBus(const NotificationBus&) = delete;
    NotificationBus& operator=(const NotificationBus&) = delete;

    bool ready() const { return !address_.isEmpty() && (server_.state() == QProcess::Running || !serverWanted()); }
    const QString& address() const { return address_; }
    int daemonPid() const { return daemon_.pid(); }

    // A connection of the program under test to this bus, under its own name.
    std::function<QDBusConnection()> opener(const QString& name) const {
        return [address = address_, name] { return QDBusConnection::connectToBus(address, name); };
    }

    // The calls the server received, in their order; "" for all of them.
    std::vector<QJsonObject> calls(const QString& name = QString()) const {
        std::vector<QJsonObject> found;
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly)) return found;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (!call.isEmpty() && (name.isEmpty() || call.value(QStringLiteral("call")).toString() == name)) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Waits for the count-th call of that name (1 for the first one).
    QJsonObject waitForCall(const QString& name, std::size_t count = 1) const {
        WaitFor([&] { return calls(name).size() >= count; });
        const std::vector<QJsonObject> found = calls(name);
        return found.size() >= count ? found[count - 1] : QJsonObject();
    }

    // One of the server's controls: Invoke, Close, Spoof.
    void control(const QString& method, const QVariantList& arguments) {
        controlled_ = true;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("control"));
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                           QStringLiteral("/org/freedesktop/Notifications"),
                                                           QStringLiteral("org.brontal.TestServer"), method);
        call.setArguments(arguments);
        bus.call(call, QDBus::Block, 10000);
    }

private:
    bool serverWanted() const { return server_.program().size() > 0; }
    QString logPath() const { return folder_.filePath(QStringLiteral("calls.jsonl")); }

    QTemporaryDir folder_;
    PrivateBusDaemon daemon_;
    QString address_;
    QProcess server_;
    bool controlled_ = false;
};

}  // namespace brontal::test
