#pragma once
// One clock a settings folder. Two clocks on one folder would both rewrite
// its files, and the one that ends last would undo the other's settings.
//
// The clock that starts first on a folder holds an advisory lock (flock) on
// a file named after the folder's device and inode, so every path to the
// folder leads to the same lock. The file lies in each of the folders that
// only the user may enter (PrivateFolder.h), never in the settings folder,
// which others may often read: no other user can take the lock, hold it or
// reach the socket. The kernel lets go of the lock however the process ends,
// a SIGKILL included. The holder listens on a Unix socket of the same name
// beside it. A later start that finds the lock held connects to it, which
// asks the running clock to come to the front, waits for its one-byte
// answer, and ends without touching the settings folder. Both ends take the
// other for their own user's only (SO_PEERCRED).
//
// Plain POSIX; the program serves the requests from its event loop.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsFolder.h"

namespace brontal {

// What the running clock did when asked to come to the front.
enum class FrontAnswer : char {
    Raised = 'R',    // above the windows that covered it
    AtBottom = 'B',  // left where it is, as its stay-at-bottom mode wants
};

class OneClock {
public:
    // Claims the settings folder for this process, or asks the clock that
    // holds it to come to the front, waiting for its answer up to patience.
    // A clock that holds the lock without a socket yet, or one that is
    // ending, is asked again until it answers or lets go of the lock, which
    // this process then takes. privateFolders are where the lock and the
    // socket go (ChoosePrivateFolders): the lock in each of them, the socket
    // in the first and a link to it in the others; none claims nothing. A config
    // folder that is not there yet is made first (as the clock would make it
    // anyway), so that two first starts meet on it.
    OneClock(const SettingsFolder& settings, const std::vector<std::string>& privateFolders,
             std::chrono::milliseconds patience);
    OneClock(const OneClock&) = delete;
    OneClock& operator=(const OneClock&) = delete;
    // The socket and the lock file go before the lock, so the next holder's
    // stay.
    ~OneClock();

    // Whether this process is the clock of the folder. Also true when the
    // folder could not be locked at all (no private folder, a settings folder
    // that cannot be made or opened, a file system without locks): a clock
    // that cannot tell runs.
    bool owner() const { return owner_; }
    // The socket that requests to come to the front arrive on, for the owner;
    // -1 when it could not be made.
    int listener() const { return listener_; }
    // The running clock's answer, for a start that is not the owner; none
    // when it did not answer within the patience.
    std::optional<FrontAnswer> answer() const { return answer_; }

    // How a lock went: taken, held by another clock, or not to be had.
    enum class Locked { Taken, Held, NotPossible };

private:
    struct HeldLock {
        int fd;
        std::string name;  // the lock file's path without ".lock", to remove it at the end
    };
    Locked takeLocks(const std::vector<std::string>& folders, const std::string& name);
    void listen();
    void releaseLocks();

    bool owner_ = true;
    std::vector<HeldLock> locks_;
    int listener_ = -1;
    std::vector<std::string> socketPaths_;  // the socket and the links to it, to remove at the end
    std::optional<FrontAnswer> answer_;
};

// The claim for the program's settings folder, in the private folders of
// $XDG_RUNTIME_DIR and the fallback, with the patience for a running clock
// that is still starting. A start that finds no private folder says so in
// one line on standard error, naming itself program, and runs unclaimed.
OneClock ClaimSettingsFolder(const SettingsFolder& settings, std::string_view program);

// The most requests AnswerFrontRequests takes at one call.
inline constexpr int kFrontRequestsAtOnce = 4;

// Takes up to kFrontRequestsAtOnce requests waiting on the owner's listener,
// so that a flood of them holds the event loop no longer than a few: the
// user's own are answered with what one call of comeToFront does, another
// user's are closed unanswered. Every connection is closed before it
// returns. Returns how many were answered. Never blocks.
int AnswerFrontRequests(int listener, const std::function<FrontAnswer()>& comeToFront);

// The one line a start that found its folder in use writes on standard error.
std::string RunningClockLine(std::string_view program, const std::string& folder, std::optional<FrontAnswer> answer);

}  // namespace brontal
