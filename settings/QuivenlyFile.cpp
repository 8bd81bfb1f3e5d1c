#include "settings/QuivenlyFile.h"

#include <fcntl.h>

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
    struct stat now {};
    if (index != keptIndex_ || ::stat(path_.c_str(), &now) != 0 || !SameFile(now, keptInfo_)) return InPlace::NotKept;
    if (!ReadRegularFileAt0(kept_.get(), seen_, static_cast<std::size_t>(now.st_size)) || seen_ != keptText_) {
        return InPlace::NotKept;
    }
    // The same bytes over the same bytes: a reader sees the same text before,
    // during and after the write, and the file gets its new time.
    return WriteAllAt0(kept_.get(), keptText_) ? InPlace::Done : InPlace::Failed;
}

void QuivenlyFile::Keep(std::int32_t index) {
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
        return;
    }
    kept_.reset(-1);
}

}  // namespace brontal
