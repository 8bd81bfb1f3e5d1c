#pragma once
// Keeps the machine from suspending, and the session from going idle, while
// the alarm rings: an inhibitor lock of logind ("sleep:idle" in mode
// "block"), asked of org.freedesktop.login1 on the system bus and held as
// the file descriptor that logind hands out; closing it releases the lock.
//
// Nothing here waits. Each lock is asked for on a thread of its own, which
// opens a private connection to the bus with libdbus, asks and closes it
// again: opening a bus blocks until its daemon answers, and one that took
// the connection but never answers would hold the clock for good. Qt's
// D-Bus module is not used for it, since it opens every bus of the program
// on its one thread, which such a bus would hold for the session bus too.
// A system without the bus or without logind costs one line on the standard
// error output for each ring, and the alarm rings all the same.
#include <cstdio>
#include <memory>
#include <string>

class QObject;

namespace brontal {

class SleepInhibitor final {
public:
    struct Setup {
        // The bus that logind is asked on; empty for the system bus (the
        // address in DBUS_SYSTEM_BUS_ADDRESS, or the standard one).
        std::string address;
        // Where the line goes when the lock cannot be had.
        std::FILE* log = stderr;
    };

    SleepInhibitor();
    explicit SleepInhibitor(Setup setup);
    // Releases a lock that is held; one still being asked for is released
    // when it comes.
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Asks for the lock unless it is held or asked for already; returns at once.
    void hold();
    // Releases the lock at once, or, while it is still being asked for, as
    // soon as it comes.
    void release();

    bool held() const { return lock_ >= 0; }
    // Whether an answer of logind (or of a failed bus) is still awaited.
    bool asking() const { return asking_; }

    // Why the lock is held, as logind lists it.
    static const char* const kWhy;

private:
    struct Link;
    struct Answer;
    // Opens the bus, asks logind for the lock and closes the bus again:
    // logind keeps the lock for as long as its descriptor is open, not the
    // connection. Runs on a thread of its own and may block there.
    static void Ask(const std::string& address, Answer& answer);
    void answered(Answer& answer);
    void writeLine(const std::string& why) const;

    Setup setup_;
    std::shared_ptr<Link> link_;
    // The answers of the asking threads are delivered to it on the event loop.
    std::unique_ptr<QObject> mailbox_;
    bool wanted_ = false;  // a ring goes on
    bool asking_ = false;
    int lock_ = -1;
};

}  // namespace brontal
