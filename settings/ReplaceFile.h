#pragma once
// Rewrites a file so that at every moment it is either the old file or the new
// one, whole: the new contents go to a temporary file beside it, which is then
// renamed over it. A reader that opens the file at any moment, and a crash,
// kill or full disk during the write, never see a torn file.
//
// The rewrite keeps the file's permission bits (and its owner where the process
// may set it); a symbolic link keeps pointing at the file, whose target is what
// gets rewritten, unless a link on the way is neither this user's nor its
// folder owner's (see MayWriteThroughLink): that fails the rewrite. A file
// that exists but may not be read and written, or a folder that takes no new
// file, fails the rewrite before anything changes. On any failure it throws
// WriteError with the file's full path, and leaves the file as it was and no
// temporary file behind.
//
// A rewrite that changes no byte writes the same text back over the file in
// place instead: the file keeps its inode and links, and gets a new time.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace brontal {

// Whether the new file reaches the disk before it replaces the old one. The
// settings save at exit asks for it; a file rewritten every second need not.
enum class FlushToDisk : bool { No, Yes };

// Reads the file (empty when it does not exist), passes its contents to edit
// and puts what edit returns in its place.
void ReplaceFile(const std::string& path, FlushToDisk flush,
                 const std::function<std::string(std::string_view current)>& edit);

// A leftover is stale once it has not changed for this long. A rewrite takes
// far less, but a leftover's process may run where this one cannot see it (in
// another pid namespace, on another machine sharing the folder over NFS), so
// that a missing process alone does not tell.
inline constexpr std::chrono::minutes kStaleAfter{10};

// Whether a file of that status (its modification time) has not changed for
// kStaleAfter.
bool UnchangedForLong(const struct stat& info);

// The temporary files of rewrites are hidden files beside the target, named
// ".<name>.<pid>-<count>.tmp" after the process that writes them. This removes
// those that a kill during a rewrite left: of a process that does not run here
// (or of this one: no rewrite of its own is under way when it is called), and
// unchanged for kStaleAfter. Younger ones and those of a running process stay.
// Nothing else is touched; failures to remove are ignored.
void RemoveStaleTemporaries(const std::string& path);

// Opens the file that ReplaceFile would rewrite, its links followed as there,
// for a caller that keeps it open to rewrite it in place: a descriptor open
// for reading and writing, with what fstat gives for it in info, or -1 when
// the file is missing, no regular file or may not be read and written, or a
// link on the way may not be followed.
int OpenRewriteTarget(const std::string& path, struct stat& info);

// The path as an absolute one, for messages.
std::string FullPath(const std::string& path);

// The steps of a rewrite, in order. Tests stop a rewrite before a step, as a
// failure or a killed process would, through the hook below.
enum class ReplaceStep {
    CreateTemporary,
    WriteTemporary,
    FlushTemporary,
    CloseTemporary,
    Rename,
    FlushDirectory,  // after the rename; a failure here is no failure of the rewrite
};

// Called before each step when set; returning true makes that step fail.
using ReplaceStepHook = bool (*)(ReplaceStep step);
void SetReplaceStepHookForTesting(ReplaceStepHook hook);

}  // namespace brontal
