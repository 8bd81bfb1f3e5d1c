#include "SessionBus.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace brontal {
namespace {

constexpr const char* kSessionVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport libdbus knows: a connection to it fails before
// any socket is made.
constexpr const char* kRefusing = "disabled:";

std::string gAddress;

// Where libdbus looks when the variable is not set: the user's bus socket in
// the runtime folder, else a bus started for the X display.
std::string UserBusAddress() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        const std::string path = std::string(runtime) + "/bus";
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid()) {
            if (char* escaped = dbus_address_escape_value(path.c_str())) {
                std::string address = std::string("unix:path=") + escaped;
                dbus_free(escaped);
                return address;
            }
        }
    }
    return "autolaunch:";
}

struct Connection {
    DBusConnection* bus = nullptr;
    explicit Connection(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        bus = dbus_connection_open_private(address.c_str(), &error);
        dbus_error_free(&error);
        if (bus != nullptr) dbus_connection_set_exit_on_disconnect(bus, FALSE);
    }
    ~Connection() {
        if (bus == nullptr) return;
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

struct Message {
    DBusMessage* message;
    explicit Message(DBusMessage* m) : message(m) {}
    ~Message() {
        if (message != nullptr) dbus_message_unref(message);
    }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
};

using Deadline = std::chrono::steady_clock::time_point;

// A method call and its reply, or none when it fails or the deadline passes.
// Before the connection is authenticated libdbus waits for the daemon
// without regard to the timeout.
std::optional<Message> Call(DBusConnection* bus, Deadline deadline, const char* destination, const char* path,
                            const char* interface, const char* method) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    Message call(dbus_message_new_method_call(destination, path, interface, method));
    if (call.message == nullptr) return std::nullopt;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(bus, call.message, static_cast<int>(left.count()), &error);
    dbus_error_free(&error);
    if (reply == nullptr) return std::nullopt;
    return std::optional<Message>(std::in_place, reply);
}

// The bus's hello, sent by hand: dbus_bus_register would hold a lock of
// libdbus's that every other registration in the process waits for.
bool Hello(DBusConnection* bus, Deadline deadline) {
    return Call(bus, deadline, DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello").has_value();
}

SessionBusAnswer Ask(const std::string& address, Deadline deadline) {
    const Connection session(address);
    if (session.bus == nullptr || !Hello(session.bus, deadline)) return {};
    return {SessionBusAnswer::Bus::Answered};
}

}  // namespace

void TakeSessionBusAddress() {
    dbus_threads_init_default();
    const char* given = std::getenv(kSessionVariable);
    const std::optional<std::string> value = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
    gAddress = value && !value->empty() ? *value : UserBusAddress();
    // libdbus fills in its addresses at the first request and keeps them.
    ::setenv(kSessionVariable, kRefusing, 1);
    DBusError error;
    dbus_error_init(&error);
    if (DBusConnection* none = dbus_bus_get_private(DBUS_BUS_SESSION, &error)) {
        dbus_connection_close(none);
        dbus_connection_unref(none);
    }
    dbus_error_free(&error);
    if (value) {
        ::setenv(kSessionVariable, value->c_str(), 1);
    } else {
        ::unsetenv(kSessionVariable);
    }
}

const std::string& SessionBusAddress() { return gAddress; }

struct SessionBusProbe::Shared {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<SessionBusAnswer> answer;
};

SessionBusProbe::SessionBusProbe(std::string address, std::chrono::milliseconds limit)
    : shared_(std::make_shared<Shared>()), deadline_(std::chrono::steady_clock::now() + limit) {
    if (address.empty()) {
        shared_->answer = SessionBusAnswer{};
        return;
    }
    std::thread([shared = shared_, address = std::move(address), deadline = deadline_] {
        SessionBusAnswer answer = Ask(address, deadline);
        const std::lock_guard lock(shared->mutex);
        shared->answer = answer;
        shared->answered.notify_all();
    }).detach();
}

SessionBusAnswer SessionBusProbe::wait() {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->answered.wait_until(lock, deadline_, [this] { return shared_->answer.has_value(); })) {
        return {SessionBusAnswer::Bus::Silent};
    }
    return *shared_->answer;
}

}  // namespace brontal
