#pragma once
// The folder where the clock keeps its lock and its socket (OneClock.h): one
// that only its user may enter, so that no other user can take, hold or
// flood them.
//
// That is $XDG_RUNTIME_DIR when it is the user's own and private, as the
// session makes it: an absolute path to a folder (not a symbolic link) owned
// by the user with no access for group or others. Otherwise (unset, another
// user's, shared, a link) it is /tmp/brontal-<uid>, made with mode 0700 when
// it is not there and taken only when it passes the same checks, so that a
// folder another user put there first is refused.
#include <string>
#include <string_view>

namespace brontal {

struct PrivateFolder {
    std::string path;  // without a trailing "/"; empty when none could be had
    // The fallback folder and why it was refused, when path is empty.
    std::string refused;
};

// The user's own runtime folder, or else the fallback made or checked. The
// checks look at the folder itself, never through a link.
PrivateFolder ChoosePrivateFolder(const std::string& runtimeFolder, const std::string& fallback);

// "/tmp/brontal-<uid>" for this process's user: the same for every start of
// the user, whatever its environment.
std::string FallbackPrivateFolder();

// The line on standard error of a start that found no private folder.
std::string NoPrivateFolderLine(std::string_view program, const PrivateFolder& choice);

}  // namespace brontal
