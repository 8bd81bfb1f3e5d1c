#include "EndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <system_error>

namespace brontal {
namespace {

int gPipe[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> gNotifier;
std::function<void()> gOnEnd;

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds an unanswered request to end.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

void Drain() {
    char bytes[64];
    while (::read(gPipe[0], bytes, sizeof bytes) > 0) {}
}

}  // namespace

void EndSignals::Install() {
    if (gPipe[0] >= 0) return;
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void EndSignals::Deliver(std::function<void()> onEnd) {
    gOnEnd = std::move(onEnd);
    // The old notifier goes first: Qt's own event loop takes one notifier a
    // descriptor. A signal in between waits in the pipe for the new one.
    gNotifier.reset();
    gNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    QObject::connect(gNotifier.get(), &QSocketNotifier::activated, [] {
        Drain();
        if (gOnEnd) gOnEnd();
    });
}

}  // namespace brontal
