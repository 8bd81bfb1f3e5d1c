#include "OneClock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "settings/PosixFile.h"

namespace brontal {
namespace {

using Steady = std::chrono::steady_clock;

// A running clock may be starting still: its socket comes a moment after its
// lock, and its answer once its window is up.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kRetry = std::chrono::milliseconds(20);

// A Unix socket's address: a path, or an abstract name (a leading NUL).
struct SocketName {
    sockaddr_un address{};
    socklen_t length = 0;
    std::string path;  // empty for an abstract name
};

std::optional<SocketName> PathName(const std::string& path) {
    SocketName name;
    name.address.sun_family = AF_UNIX;
    if (path.size() + 1 > sizeof name.address.sun_path) return std::nullopt;
    std::memcpy(name.address.sun_path, path.c_str(), path.size() + 1);
    name.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    name.path = path;
    return name;
}

std::optional<SocketName> AbstractName(const std::string& text) {
    SocketName name;
    name.address.sun_family = AF_UNIX;
    if (text.size() + 1 > sizeof name.address.sun_path) return std::nullopt;
    std::memcpy(name.address.sun_path + 1, text.data(), text.size());
    name.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
    return name;
}

// The runtime folder as the XDG rules have it: the user's own, entered by no
// one else. Anywhere else another user could take the socket's name.
bool UsersOwnFolder(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && folder.front() == '/' && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The names of the socket of the folder open at fd, in the order to try: in
// the runtime folder, then the abstract one, which names the user too, as
// every user's abstract names are seen by all.
std::vector<SocketName> SocketNames(int fd, const std::string& runtimeFolder) {
    std::vector<SocketName> names;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return names;
    char folder[64];
    std::snprintf(folder, sizeof folder, "%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    if (UsersOwnFolder(runtimeFolder)) {
        if (auto name = PathName(runtimeFolder + "/brontal-" + folder)) names.push_back(std::move(*name));
    }
    if (auto name = AbstractName("brontal-" + std::to_string(::geteuid()) + "-" + folder))
        names.push_back(std::move(*name));
    return names;
}

const sockaddr* Address(const SocketName& name) { return reinterpret_cast<const sockaddr*>(&name.address); }

// Whether the process at the socket's other end runs as this user.
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

// Waits until fd can be read or the deadline passes. A signal (SIGTERM for a
// start that waits) ends the wait too.
bool WaitToRead(int fd, Steady::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(std::max<long long>(left, 0))) == 1;
}

enum class Asked { Answered, Silent, NoClockListening };

// Connects to the running clock, which is its request to come to the front,
// and reads its answer. A clock that closes the connection unanswered is
// ending: it is as good as none.
Asked AskToComeToFront(const std::vector<SocketName>& names, Steady::time_point deadline,
                       std::optional<FrontAnswer>& answer) {
    for (const SocketName& name : names) {
        FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (socket.get() < 0) return Asked::Silent;
        // A name that another user holds is no clock of ours.
        if (::connect(socket.get(), Address(name), name.length) != 0 || !PeerIsThisUser(socket.get())) continue;
        if (!WaitToRead(socket.get(), deadline)) return Asked::Silent;
        char byte = 0;
        if (::read(socket.get(), &byte, 1) != 1) return Asked::NoClockListening;
        if (byte != static_cast<char>(FrontAnswer::Raised) && byte != static_cast<char>(FrontAnswer::AtBottom))
            return Asked::Silent;
        answer = static_cast<FrontAnswer>(byte);
        return Asked::Answered;
    }
    return Asked::NoClockListening;
}

struct Listening {
    int socket = -1;
    std::string path;  // of a socket in the runtime folder
};

Listening Listen(const std::vector<SocketName>& names) {
    for (const SocketName& name : names) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) return {};
        // Only the lock's holder binds: a socket left at the name is a killed
        // clock's.
        struct stat left {};
        if (!name.path.empty() && ::lstat(name.path.c_str(), &left) == 0 && S_ISSOCK(left.st_mode))
            ::unlink(name.path.c_str());
        if (::bind(socket, Address(name), name.length) == 0 && ::listen(socket, 8) == 0) {
            return {socket, name.path};
        }
        ::close(socket);
    }
    return {};
}

int OpenFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

OneClock::OneClock(const SettingsFolder& settings, const std::string& runtimeFolder,
                   std::chrono::milliseconds patience) {
    const Steady::time_point deadline = Steady::now() + patience;
    for (;;) {
        int folder = OpenFolder(settings.folder);
        if (folder < 0 && errno == ENOENT && MakeSettingsFolder(settings)) folder = OpenFolder(settings.folder);
        if (folder < 0) return;
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            lock_ = folder;
            Listening listening = Listen(SocketNames(folder, runtimeFolder));
            listener_ = listening.socket;
            socketPath_ = std::move(listening.path);
            return;
        }
        const bool held = errno == EWOULDBLOCK;
        const std::vector<SocketName> names = SocketNames(folder, runtimeFolder);
        ::close(folder);
        if (!held) return;
        owner_ = false;
        // A clock that has its lock but not its socket yet: once it has it, or
        // has ended, a later round tells.
        if (AskToComeToFront(names, deadline, answer_) != Asked::NoClockListening) return;
        if (Steady::now() >= deadline) return;
        std::this_thread::sleep_for(kRetry);
        owner_ = true;
    }
}

OneClock::~OneClock() {
    if (listener_ >= 0) ::close(listener_);
    if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
    if (lock_ >= 0) ::close(lock_);
}

OneClock ClaimSettingsFolder(const SettingsFolder& settings) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return OneClock(settings, runtime != nullptr ? runtime : "", kPatience);
}

int AnswerFrontRequests(int listener, const std::function<FrontAnswer()>& comeToFront) {
    int answered = 0;
    for (;;) {
        FileDescriptor asking(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (asking.get() < 0) {
            if (errno == EINTR) continue;
            return answered;
        }
        if (!PeerIsThisUser(asking.get())) continue;
        const char byte = static_cast<char>(comeToFront());
        // The start may have given up waiting: that is no SIGPIPE here.
        if (::send(asking.get(), &byte, 1, MSG_NOSIGNAL) == 1) ++answered;
    }
}

std::string RunningClockLine(std::string_view program, const std::string& folder, std::optional<FrontAnswer> answer) {
    std::string line = std::string(program) + ": a clock is running already with the settings in " + folder;
    if (!answer) return line + "; it did not answer.\n";
    switch (*answer) {
    case FrontAnswer::Raised: return line + "; it has come to the front.\n";
    case FrontAnswer::AtBottom: return line + "; it stays at the bottom, as it is set to.\n";
    }
    return line + ".\n";
}

}  // namespace brontal
