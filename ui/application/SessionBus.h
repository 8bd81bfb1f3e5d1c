#pragma once
// The session bus, opened only where a bus that does not answer cannot hold
// the clock up.
//
// Opening a connection to a bus waits for the bus daemon, and without a time
// limit: a daemon that is stopped, or a socket that takes the connection and
// never speaks, keeps the caller for good. Libraries that open libdbus's
// shared session bus by themselves do that on the thread that calls them,
// here the main thread: Qt's accessibility bridge at the first window, SDL
// when its audio starts (for its thread priority, through rtkit). libdbus
// reads the session bus's address once for the whole process, at the first
// connection to it, and one that waits holds libdbus's own locks, which all
// the others then wait for.
//
// So the program reads the address first, before any thread exists, and
// points libdbus's shared session bus for the rest of the run to an address
// that refuses at once: those libraries go without the session bus. The
// clock's own connections (the notifications) open the real address by
// name, each on a thread of its own. Qt's own session bus, which its
// accessibility bridge uses, is opened by that address too, before the first
// window, when a short probe of the bus, on a thread of its own, found it
// answering.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace brontal {

// Reads the session bus's address as libdbus does (DBUS_SESSION_BUS_ADDRESS,
// else the user's bus in XDG_RUNTIME_DIR, else autolaunch) and makes every
// later request for libdbus's shared session bus fail at once. The
// environment stays as it was. Call it before any thread is started.
void TakeSessionBusAddress();

// The address that TakeSessionBusAddress read; empty before it.
const std::string& SessionBusAddress();

struct SessionBusAnswer {
    enum class Bus : std::uint8_t {
        Answered,  // the bus daemon said hello
        Refused,   // no bus there, or it turned the connection down
        Silent,    // no answer within the time limit
    };
    Bus bus = Bus::Refused;
};

// Asks the bus at `address` on a thread of its own; wait() gives its answer,
// or Silent once `limit` from the start has passed. A thread that the bus
// keeps waiting is left to the end of the process.
class SessionBusProbe {
public:
    SessionBusProbe(std::string address, std::chrono::milliseconds limit);
    SessionBusAnswer wait();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace brontal
