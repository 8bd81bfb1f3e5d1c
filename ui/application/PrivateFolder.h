#pragma once
// The folders where the clock keeps its lock and its socket (OneClock.h):
// folders that only its user may enter, so that no other user can take, hold
// or flood them.
//
// One is $XDG_RUNTIME_DIR when it is the user's own and private, as the
// session makes it: an absolute path to a folder (not a symbolic link) owned
// by the user with no access for group or others. The other is
// /tmp/brontal-<uid>, made with mode 0700 when it is not there and taken only
// when it passes the same checks, so that a folder another user put there
// first is refused. The second is the same for every start of the user,
// whatever its environment: a start from a session meets in it a clock
// started without one, and the other way round.
#include <string>
#include <string_view>
#include <vector>

namespace brontal {

struct PrivateFolders {
    // Without a trailing "/": the runtime folder first, when it is private,
    // then the fallback when it could be had; none when neither could.
    std::vector<std::string> paths;
    // The fallback folder and why it was refused, when it was.
    std::string refused;
};

// The user's own runtime folder and the fallback, made or checked. The checks
// look at each folder itself, never through a link.
PrivateFolders ChoosePrivateFolders(const std::string& runtimeFolder, const std::string& fallback);

// "/tmp/brontal-<uid>" for this process's user.
std::string FallbackPrivateFolder();

// The line on standard error of a start that found no private folder.
std::string NoPrivateFolderLine(std::string_view program, const PrivateFolders& choice);

}  // namespace brontal
