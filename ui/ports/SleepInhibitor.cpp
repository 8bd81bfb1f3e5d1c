#include "SleepInhibitor.h"

#include <dbus/dbus.h>
#include <errno.h>
#include <unistd.h>

#include <QMetaObject>
#include <QObject>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "clock/ProgramLine.h"

namespace brontal {

const char* const SleepInhibitor::kWhy = "響鬧正在響起";

namespace {

// The system bus where DBUS_SYSTEM_BUS_ADDRESS names none.
constexpr const char* kSystemBus = "unix:path=/var/run/dbus/system_bus_socket";
// logind answers at once; this is only for one that is stuck.
constexpr int kAnswerMilliseconds = 25000;

}  // namespace

// Between the object and the threads that ask for it: the mailbox is gone
// once the object is.
struct SleepInhibitor::Link {
    std::mutex mutex;
    QObject* mailbox = nullptr;
    SleepInhibitor* owner = nullptr;
};

// A thread's answer: the lock's descriptor, or why there is none. An answer
// that is never taken closes its descriptor.
struct SleepInhibitor::Answer {
    int lock = -1;
    std::string why;

    Answer() = default;
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    ~Answer() {
        if (lock >= 0) ::close(lock);
    }
};

namespace {

std::string SystemBus() {
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address != nullptr && *address != '\0' ? address : kSystemBus;
}

std::string Why(const DBusError& error) {
    std::string why = error.message != nullptr ? error.message : "";
    while (!why.empty() && (why.back() == '.' || why.back() == '\n')) why.pop_back();
    return why;
}

}  // namespace

SleepInhibitor::SleepInhibitor() : SleepInhibitor(Setup{}) {}

SleepInhibitor::SleepInhibitor(Setup setup)
    : setup_(std::move(setup)), link_(std::make_shared<Link>()), mailbox_(std::make_unique<QObject>()) {
    link_->mailbox = mailbox_.get();
    link_->owner = this;
}

SleepInhibitor::~SleepInhibitor() {
    {
        const std::lock_guard lock(link_->mutex);
        link_->mailbox = nullptr;
        link_->owner = nullptr;
    }
    // An answer on its way to the mailbox goes with it, and closes its descriptor.
    mailbox_.reset();
    release();
}

void SleepInhibitor::hold() {
    wanted_ = true;
    if (held() || asking_) return;
    asking_ = true;
    std::string address = setup_.address.empty() ? SystemBus() : setup_.address;
    try {
        std::thread([address = std::move(address), link = link_] {
            auto answer = std::make_shared<Answer>();
            Ask(address, *answer);
            const std::lock_guard lock(link->mutex);
            if (link->mailbox == nullptr) return;
            QMetaObject::invokeMethod(
                link->mailbox,
                [link, answer] {
                    if (link->owner != nullptr) link->owner->answered(*answer);
                },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error& error) {
        // No thread to be had: the alarm rings without the lock.
        asking_ = false;
        writeLine(error.what());
    }
}

void SleepInhibitor::release() {
    wanted_ = false;
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

void SleepInhibitor::answered(Answer& answer) {
    asking_ = false;
    if (!wanted_) return;  // the ring ended meanwhile: the answer closes the lock
    if (answer.lock >= 0) {
        lock_ = std::exchange(answer.lock, -1);
        return;
    }
    writeLine(answer.why);
}

void SleepInhibitor::writeLine(const std::string& why) const {
    WriteProgramLine("響鬧期間無法阻止電腦睡眠：" + why, setup_.log);
}

namespace {

// The bus's hello, sent by hand: dbus_bus_register would hold a lock of
// libdbus's, for as long as a bus that never answers keeps it, that every
// other registration in the process (Qt's own among them) waits for.
bool SayHello(DBusConnection* bus, DBusError& error) {
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    if (hello == nullptr) return false;
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, hello, kAnswerMilliseconds, &error);
    dbus_message_unref(hello);
    if (reply == nullptr) return false;
    dbus_message_unref(reply);
    return true;
}

}  // namespace

void SleepInhibitor::Ask(const std::string& address, Answer& answer) {
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (bus == nullptr) {
        answer.why = Why(error);
        dbus_error_free(&error);
        return;
    }
    DBusMessage* reply = nullptr;
    if (SayHello(bus, error)) {
        if (!dbus_connection_can_send_type(bus, DBUS_TYPE_UNIX_FD)) {
            answer.why = "the bus passes no file descriptors";
        } else if (DBusMessage* call = dbus_message_new_method_call(
                       "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit")) {
            const char* what = "sleep:idle";
            const char* who = "Brontal";
            const char* why = SleepInhibitor::kWhy;
            const char* mode = "block";
            if (dbus_message_append_args(call, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &why,
                                         DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID)) {
                reply = dbus_connection_send_with_reply_and_block(bus, call, kAnswerMilliseconds, &error);
            }
            dbus_message_unref(call);
        }
    }
    if (reply != nullptr) {
        int lock = -1;
        if (dbus_message_get_args(reply, &error, DBUS_TYPE_UNIX_FD, &lock, DBUS_TYPE_INVALID)) answer.lock = lock;
        dbus_message_unref(reply);
    }
    if (answer.lock < 0 && answer.why.empty()) answer.why = dbus_error_is_set(&error) ? Why(error) : "out of memory";
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

}  // namespace brontal
