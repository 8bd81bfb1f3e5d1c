#pragma once
// One clock a settings folder. Two clocks on one folder would both rewrite
// its files, and the one that ends last would undo the other's settings.
//
// The clock that starts first on a folder holds an advisory lock (flock) on
// the folder itself for its whole run. The kernel lets go of it however the
// process ends, a SIGKILL included, and the lock puts no file beside the
// settings. The holder listens on a Unix socket of its user's
// ($XDG_RUNTIME_DIR, which only the user may enter, or else Linux's abstract
// names), named after the folder's device and inode, so every path to the
// folder leads to the same clock. A later start that finds the folder locked
// connects to it, which asks the running clock to come to the front, waits
// for its one-byte answer, and ends without touching the folder. Both ends
// take the other for their own user's only (SO_PEERCRED).
//
// Plain POSIX; the program serves the requests from its event loop.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
    // runtimeFolder is where the socket goes ($XDG_RUNTIME_DIR); an empty one,
    // or one that is not the user's alone, stands for none. A config folder
    // that is not there yet is made first (as the clock would make it
    // anyway), so that two first starts meet on it.
    OneClock(const SettingsFolder& settings, const std::string& runtimeFolder, std::chrono::milliseconds patience);
    OneClock(const OneClock&) = delete;
    OneClock& operator=(const OneClock&) = delete;
    // The socket's name goes before the lock, so the next holder's stays.
    ~OneClock();

    // Whether this process is the clock of the folder. Also true when the
    // folder could not be locked at all (it cannot be made or opened, a file
    // system without locks): a clock that cannot tell runs.
    bool owner() const { return owner_; }
    // The socket that requests to come to the front arrive on, for the owner;
    // -1 when it could not be made.
    int listener() const { return listener_; }
    // The running clock's answer, for a start that is not the owner; none
    // when it did not answer within the patience.
    std::optional<FrontAnswer> answer() const { return answer_; }

private:
    bool owner_ = true;
    int lock_ = -1;
    int listener_ = -1;
    std::string socketPath_;  // to remove at the end; empty for an abstract name
    std::optional<FrontAnswer> answer_;
};

// The claim for the program's settings folder, with $XDG_RUNTIME_DIR and the
// patience for a running clock that is still starting.
OneClock ClaimSettingsFolder(const SettingsFolder& settings);

// Takes the requests waiting on the owner's listener: each of the user's own
// is answered with what comeToFront does; another user's is closed
// unanswered. Returns how many were answered. Never blocks.
int AnswerFrontRequests(int listener, const std::function<FrontAnswer()>& comeToFront);

// The one line a start that found its folder in use writes on standard error.
std::string RunningClockLine(std::string_view program, const std::string& folder, std::optional<FrontAnswer> answer);

}  // namespace brontal
