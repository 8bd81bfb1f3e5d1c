#pragma once
// A bus daemon of a test's own, with the configuration of a private session
// bus (tests/support/private-bus.conf): its address and its process, which
// a test may stop (SIGSTOP) to make a bus that never answers. It goes with
// the object, stopped or not.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>

namespace brontal::test {

class PrivateBusDaemon {
public:
    PrivateBusDaemon() {
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=" BRONTAL_TEST_SUPPORT_DIR "/private-bus.conf"),
                      QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1"), QStringLiteral("--fork")});
        daemon.waitForFinished(30000);
        const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (lines.size() >= 2) {
            address_ = lines[0].trimmed();
            pid_ = lines[1].trimmed().toInt();
        }
    }
    ~PrivateBusDaemon() {
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            ::kill(pid_, SIGTERM);
        }
    }
    PrivateBusDaemon(const PrivateBusDaemon&) = delete;
    PrivateBusDaemon& operator=(const PrivateBusDaemon&) = delete;

    // Empty when the daemon did not start.
    const QString& address() const { return address_; }
    int pid() const { return pid_; }

private:
    QString address_;
    int pid_ = 0;
};

}  // namespace brontal::test
