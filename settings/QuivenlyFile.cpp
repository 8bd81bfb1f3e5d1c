#include "settings/QuivenlyFile.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include <string_view>
#include <utility>

#include "clock/ClockError.h"
#include "settings/IniEncoding.h"
#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "settings/ReplaceFile.h"

namespace brontal {
namespace {

constexpr std::string_view kSection = "Quivenly";
constexpr std::string_view kKey = "No";

// A change of mode or owner goes the whole way, so that a file made read-only
// fails as it does on its first write, although the kept descriptor could
// still write it.
// What is told of the kept file and of its folder. The clock's own write in
// place tells nothing: it does not close the file.
constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
           a.st_gid == b.st_gid;
}

}  // namespace

QuivenlyFile::QuivenlyFile(std::string path) : path_(std::move(path)) { RemoveStaleTemporaries(path_); }

void QuivenlyFile::write(std::int32_t index) {
    if (kept_.get() >= 0) {
        switch (RewriteKept(index)) {
        case InPlace::Done: return;
        case InPlace::Failed: kept_.reset(-1); throw WriteError(FullPath(path_));
        case InPlace::NotKept: kept_.reset(-1); break;
        }
    }
    IniFile(path_, FlushToDisk::No).WriteInteger(kSection, kKey, index);
    Keep(index);
}

QuivenlyFile::InPlace QuivenlyFile::RewriteKept(std::int32_t index) {
    if (index != keptIndex_) return InPlace::NotKept;
    if (!NothingHappened()) {
        struct stat now {};
        if (::stat(path_.c_str(), &now) != 0 || !SameFile(now, keptInfo_)) return InPlace::NotKept;
        if (!ReadRegularFileAt0(kept_.get(), seen_, static_cast<std::size_t>(now.st_size)) || seen_ != keptText_) {
            return InPlace::NotKept;
        }
    }
    // The same bytes over the same bytes: a reader sees the same text before,
    // during and after the write, and the file gets its new time.
    return WriteAllAt0(kept_.get(), keptText_) ? InPlace::Done : InPlace::Failed;
}

void QuivenlyFile::Keep(std::int32_t index) {
    WatchPath();
    kept_.reset(OpenRewriteTarget(path_, keptInfo_));
    if (kept_.get() < 0) return;
    // The clock's own look at the file each second would otherwise give it a
    // new access time each second, and its inode one more change to record.
    // Only the file's owner may ask; anyone else reads it as before.
    ::fcntl(kept_.get(), F_SETFL, O_NONBLOCK | O_NOATIME);
    // Someone may have written the file between the rewrite and the opening;
    // only a file that reads as this number is kept, else the next rewrite
    // goes the whole way again.
    if (ReadRegularFileAt0(kept_.get(), keptText_, static_cast<std::size_t>(keptInfo_.st_size)) &&
        FindIniValue(DecodeIni(keptText_).text, kSection, kKey) == std::to_string(index)) {
        keptIndex_ = index;
        // The watch is trusted only while it is of the file kept: the path
        // still names the watched file (a second watch of it is the same
        // watch) and the kept one.
        struct stat now {};
        if (fileWatch_ >= 0 &&
            (::inotify_add_watch(watch_.get(), path_.c_str(), kFileEvents) != fileWatch_ ||
             ::stat(path_.c_str(), &now) != 0 || !SameFile(now, keptInfo_))) {
            fileWatch_ = -1;
        }
        return;
    }
    kept_.reset(-1);
}

// Watches the folder once and the file at the path anew, before the file is
// opened to be kept: what happens to it from then on is told. What the whole
// way's own replacement told is passed over.
void QuivenlyFile::WatchPath() {
    if (watch_.get() < 0) {
        watch_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (watch_.get() < 0) return;
        const std::size_t slash = path_.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
        if (::inotify_add_watch(watch_.get(), folder.c_str(), kFolderEvents) < 0) {
            watch_.reset(-1);
            return;
        }
    }
    if (fileWatch_ >= 0) ::inotify_rm_watch(watch_.get(), fileWatch_);
    fileWatch_ = ::inotify_add_watch(watch_.get(), path_.c_str(), kFileEvents);
    NothingHappened();
}

// Reads all that the watches have told since the last call: true where they
// told nothing, false where they told something, have no watch of the file
// or could not be read.
bool QuivenlyFile::NothingHappened() {
    if (watch_.get() < 0) return false;
    bool told = false;
    for (;;) {
        const ssize_t got = ::read(watch_.get(), events_, sizeof events_);
        if (got > 0) {
            told = true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return !told && got < 0 && errno == EAGAIN && fileWatch_ >= 0;
    }
}

}  // namespace brontal
