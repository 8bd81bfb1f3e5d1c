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

#include "clock/ProgramLine.h"
#include "settings/PosixFile.h"
#include "ui/application/PrivateFolder.h"

namespace brontal {
namespace {

using Steady = std::chrono::steady_clock;
using Locked = OneClock::Locked;

// A running clock may be starting still: its socket comes a moment after its
// lock, and its answer once its window is up.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kRetry = std::chrono::milliseconds(20);

// A Unix socket's address, a path.
struct SocketName {
    sockaddr_un address{};
    socklen_t length = 0;
    std::string path;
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

// The lock file's and the socket's name without their endings, after the
// settings folder's device and inode; empty when it cannot be told.
std::string ClaimName(int folder) {
    struct stat info {};
    if (::fstat(folder, &info) != 0) return {};
    char name[64];
    std::snprintf(name, sizeof name, "/brontal-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    return name;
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

// Connects to the running clock, at the first of the names where a socket
// listens, which is its request to come to the front, and reads its answer.
// No socket to connect to yet, or a clock that closes the connection
// unanswered as it ends, is as good as no clock: the lock tells the rest.
Asked AskToComeToFront(const std::vector<SocketName>& names, Steady::time_point deadline,
                       std::optional<FrontAnswer>& answer) {
    for (const SocketName& name : names) {
        FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (socket.get() < 0) return Asked::Silent;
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

// A backlog that holds a burst of starts; more wait in connect.
constexpr int kBacklog = 16;

// Only the lock's holder puts anything at the socket's names: a socket or a
// link left there is a killed clock's.
void RemoveLeftSocket(const std::string& path) {
    struct stat left {};
    if (::lstat(path.c_str(), &left) == 0 && (S_ISSOCK(left.st_mode) || S_ISLNK(left.st_mode))) ::unlink(path.c_str());
}

int Listen(const SocketName& name) {
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return -1;
    RemoveLeftSocket(name.path);
    if (::bind(socket.get(), Address(name), name.length) != 0 || ::listen(socket.get(), kBacklog) != 0) return -1;
    return socket.release();
}

// Takes the lock file's lock. The file is removed by the holder as it ends,
// so a lock taken on a file that is no longer the one at its path (a holder
// ended in between) is let go of, and the path tried again.
Locked TakeLock(const std::string& path, int& lock) {
    for (;;) {
        FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) return Locked::NotPossible;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Locked::Held : Locked::NotPossible;
        struct stat locked {};
        struct stat atPath {};
        if (::fstat(file.get(), &locked) != 0) return Locked::NotPossible;
        if (::stat(path.c_str(), &atPath) == 0 && atPath.st_dev == locked.st_dev && atPath.st_ino == locked.st_ino) {
            lock = file.release();
            return Locked::Taken;
        }
    }
}

int OpenFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

OneClock::OneClock(const SettingsFolder& settings, const std::vector<std::string>& privateFolders,
                   std::chrono::milliseconds patience) {
    if (privateFolders.empty()) return;
    std::string name;
    {
        FileDescriptor folder(OpenFolder(settings.folder));
        if (folder.get() < 0 && errno == ENOENT && MakeSettingsFolder(settings))
            folder.reset(OpenFolder(settings.folder));
        if (folder.get() < 0) return;
        name = ClaimName(folder.get());
    }
    if (name.empty()) return;
    std::vector<SocketName> socketNames;
    for (const std::string& folder : privateFolders) {
        if (std::optional<SocketName> socket = PathName(folder + name + ".socket")) socketNames.push_back(*socket);
    }
    const Steady::time_point deadline = Steady::now() + patience;
    for (;;) {
        switch (takeLocks(privateFolders, name)) {
        case Locked::Taken: listen(); return;
        case Locked::NotPossible: return;
        case Locked::Held: break;
        }
        owner_ = false;
        // A clock that has its lock but not its socket yet, or one that is
        // ending: once it has its socket, or has ended, a later round tells.
        if (AskToComeToFront(socketNames, deadline, answer_) != Asked::NoClockListening) return;
        if (Steady::now() >= deadline) return;
        std::this_thread::sleep_for(kRetry);
        owner_ = true;
    }
}

Locked OneClock::takeLocks(const std::vector<std::string>& folders, const std::string& name) {
    // Always in the folders' order, so that two starts never hold one lock
    // each and both give way.
    for (const std::string& folder : folders) {
        int lock = -1;
        switch (TakeLock(folder + name + ".lock", lock)) {
        case Locked::Taken: locks_.push_back({lock, folder + name}); break;
        case Locked::NotPossible: break;  // a full or read-only folder; the others tell
        case Locked::Held: releaseLocks(); return Locked::Held;
        }
    }
    return locks_.empty() ? Locked::NotPossible : Locked::Taken;
}

void OneClock::listen() {
    std::vector<std::string> names;
    for (const HeldLock& lock : locks_) names.push_back(lock.name + ".socket");
    for (const std::string& path : names) {
        const std::optional<SocketName> socket = PathName(path);
        if (!socket || (listener_ = Listen(*socket)) < 0) continue;
        socketPaths_.push_back(path);
        // In the other folders a link leads to it, for a start that has only
        // those.
        for (const std::string& other : names) {
            if (other == path) continue;
            RemoveLeftSocket(other);
            if (::symlink(path.c_str(), other.c_str()) == 0) socketPaths_.push_back(other);
        }
        return;
    }
}

void OneClock::releaseLocks() {
    // Removed while still locked: a start that opened one in between sees
    // that it is no longer the file at its path.
    for (const HeldLock& lock : locks_) {
        ::unlink((lock.name + ".lock").c_str());
        ::close(lock.fd);
    }
    locks_.clear();
}

OneClock::~OneClock() {
    if (listener_ >= 0) ::close(listener_);
    for (const std::string& path : socketPaths_) ::unlink(path.c_str());
    releaseLocks();
}

OneClock ClaimSettingsFolder(const SettingsFolder& settings, std::string_view program) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const PrivateFolders folders = ChoosePrivateFolders(runtime != nullptr ? runtime : "", FallbackPrivateFolder());
    if (folders.paths.empty()) {
        std::fputs(NoPrivateFolderLine(program, folders).c_str(), stderr);
        std::fflush(stderr);
    }
    return OneClock(settings, folders.paths, kPatience);
}

int AnswerFrontRequests(int listener, const std::function<FrontAnswer()>& comeToFront) {
    std::optional<char> byte;  // one call of comeToFront for the whole batch
    int answered = 0;
    for (int taken = 0; taken < kFrontRequestsAtOnce;) {
        FileDescriptor asking(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (asking.get() < 0) {
            if (errno == EINTR) continue;
            // ECONNABORTED: a start that gave up in the backlog; the rest wait.
            if (errno == ECONNABORTED) {
                ++taken;
                continue;
            }
            return answered;
        }
        ++taken;
        if (!PeerIsThisUser(asking.get())) continue;
        if (!byte) byte = static_cast<char>(comeToFront());
        // A fresh connection's buffer takes the byte at once; a start that
        // gave up waiting is no SIGPIPE here.
        if (::send(asking.get(), &*byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) ++answered;
    }
    return answered;
}

std::string RunningClockLine(std::string_view program, const std::string& folder, std::optional<FrontAnswer> answer) {
    const std::string running = "已有一個時鐘以 " + folder + " 裡的設定在執行";
    if (!answer) return ProgramLine(program, running + "，但它沒有回應");
    switch (*answer) {
    case FrontAnswer::Raised: return ProgramLine(program, running + "，它已來到最前面");
    case FrontAnswer::AtBottom: return ProgramLine(program, running + "，它照設定留在最下層");
    }
    return ProgramLine(program, running);
}

}  // namespace brontal
