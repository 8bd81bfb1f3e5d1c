// The session bus's address taken at the start, and the probe that asks the
// bus with a time limit: a daemon that answers, none there, and a socket
// that takes the connection and never speaks.
#include "ui/application/SessionBus.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using namespace std::chrono_literals;

// A private bus daemon of the test's own, ended with the test.
class BusDaemon {
public:
    BusDaemon() {
        const std::string command =
            "dbus-daemon --config-file=" BRONTAL_PRIVATE_BUS_CONF " --print-address=1 --print-pid=1 --fork";
        FILE* out = ::popen(command.c_str(), "r");
        if (out == nullptr) return;
        char line[512];
        if (std::fgets(line, sizeof line, out) != nullptr) address_ = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, out) != nullptr) pid_ = std::atoi(line);
        ::pclose(out);
    }
    ~BusDaemon() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    BusDaemon(const BusDaemon&) = delete;
    BusDaemon& operator=(const BusDaemon&) = delete;
    const std::string& address() const { return address_; }

private:
    std::string address_;
    int pid_ = 0;
};

// A socket that takes connections into its backlog and never reads a byte.
class SilentSocket {
public:
    explicit SilentSocket(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        std::strncpy(name.sun_path, path.c_str(), sizeof name.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0 || ::listen(fd_, 8) != 0) {
            ADD_FAILURE() << "cannot listen on " << path;
        }
    }
    ~SilentSocket() { ::close(fd_); }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

private:
    int fd_ = -1;
};

TEST(SessionBusTest, TakesTheAddressLeavesTheEnvironmentAndLibdbusSharedBusRefusesAtOnce) {
    BusDaemon daemon;
    if (daemon.address().empty()) GTEST_SKIP() << "no dbus-daemon";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", daemon.address().c_str(), 1);
    TakeSessionBusAddress();
    EXPECT_EQ(SessionBusAddress(), daemon.address());
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), daemon.address().c_str());
    // A library's own request for the session bus, with the daemon there.
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* shared = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    EXPECT_EQ(shared, nullptr);
    EXPECT_TRUE(dbus_error_has_name(&error, DBUS_ERROR_BAD_ADDRESS)) << (error.message ? error.message : "");
    dbus_error_free(&error);
    // The address itself still answers.
    EXPECT_EQ(SessionBusProbe(SessionBusAddress(), 5000ms).wait().bus, SessionBusAnswer::Bus::Answered);
}

TEST(SessionBusTest, ProbeSaysRefusedForNoBusAndSilentAtItsLimitForOneThatNeverSpeaks) {
    const test::TempDir folder;
    const std::string silentPath = folder.path() + "/silent";
    const SilentSocket silent(silentPath);
    struct Case {
        const char* what;
        std::string address;
        SessionBusAnswer::Bus expected;
    };
    for (const Case& c : {Case{"no address", "", SessionBusAnswer::Bus::Refused},
                          Case{"no socket", "unix:path=" + folder.path() + "/none",
                               SessionBusAnswer::Bus::Refused},
                          Case{"silent socket", "unix:path=" + silentPath, SessionBusAnswer::Bus::Silent}}) {
        SCOPED_TRACE(c.what);
        const auto started = std::chrono::steady_clock::now();
        SessionBusProbe probe(c.address, 300ms);
        EXPECT_EQ(probe.wait().bus, c.expected);
        // It gives its answer by the limit, not when the bus speaks.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    }
}

}  // namespace
}  // namespace brontal
