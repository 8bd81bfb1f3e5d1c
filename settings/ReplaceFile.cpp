#include "settings/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <string_view>

#include "clock/ClockError.h"
#include "settings/PosixFile.h"

namespace brontal {
namespace {

ReplaceStepHook stepHook = nullptr;

bool StepFails(ReplaceStep step) { return stepHook != nullptr && stepHook(step); }

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links to the file they name, which need not exist yet.
// A link that another user planted is followed no further.
std::string ResolveLinks(const std::string& path, const std::string& fullPath) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        if (!MayWriteThroughLink(current)) throw WriteError(fullPath);
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) throw WriteError(fullPath);
        target.resize(static_cast<std::size_t>(length));
        current = target.starts_with('/') ? target : DirectoryOf(current).append(target);
    }
    throw WriteError(fullPath);  // a loop of links
}

// Temporaries are named ".<name>.<pid>-<count>.tmp", so that a later start can
// tell whether the process that made one still runs.
constexpr const char* kTemporarySuffix = ".tmp";

std::string TemporaryPrefix(const std::string& base) { return "." + base + "."; }

// The process id in a temporary's name of that prefix, or 0 when the name is
// none of ours.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix)) return 0;
    name.remove_prefix(prefix.size());
    name.remove_suffix(std::string_view(kTemporarySuffix).size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || dash + 1 == name.size()) return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i == dash) continue;
        if (name[i] < '0' || name[i] > '9') return 0;
        if (i < dash) pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A temporary file beside the target, removed again unless it was renamed.
class Temporary {
public:
    Temporary(const std::string& target, mode_t mode) {
        static std::uint32_t counter = 0;
        const std::string directory = DirectoryOf(target);
        const std::string base = target.substr(directory.size());
        for (int attempt = 0; attempt < 100 && fd_.get() < 0; ++attempt) {
            path_ = directory + TemporaryPrefix(base) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                    kTemporarySuffix;
            fd_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (fd_.get() < 0 && errno != EEXIST) break;
        }
        if (fd_.get() < 0) path_.clear();
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    bool created() const { return !path_.empty(); }
    int fd() const { return fd_.get(); }
    bool close() { return fd_.close(); }
    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    FileDescriptor fd_;
    std::string path_;
};

void FlushDirectory(const std::string& target) {
    const std::string directory = DirectoryOf(target);
    FileDescriptor fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is in place already; a directory that cannot be flushed
    // only leaves the rename to the system's own write-back.
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

std::string FullPath(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::string directory(PATH_MAX, '\0');
    if (::getcwd(directory.data(), directory.size()) == nullptr) return path;
    directory.resize(directory.find('\0'));
    if (!directory.ends_with('/')) directory += '/';
    return directory + path;
}

bool UnchangedForLong(const struct stat& info) {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    // A time ahead of this machine's clock (another machine's) is no age.
    const auto age = std::chrono::seconds(now.tv_sec - info.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(now.tv_nsec - info.st_mtim.tv_nsec);
    return age >= kStaleAfter;
}

void RemoveStaleTemporaries(const std::string& path) {
    std::string target;
    try {
        target = ResolveLinks(path, path);
    } catch (const WriteError&) {
        return;
    }
    const std::string directory = DirectoryOf(target);
    const std::string prefix = TemporaryPrefix(target.substr(directory.size()));
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(directory.empty() ? "." : directory.c_str()),
                                                     ::closedir);
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder.get())) {
        const pid_t owner = TemporaryOwner(entry->d_name, prefix);
        if (owner <= 0 || (owner != ::getpid() && ProcessRuns(owner))) continue;
        const std::string name = directory + entry->d_name;
        struct stat info {};
        if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && UnchangedForLong(info)) {
            ::unlink(name.c_str());
        }
    }
}

int OpenRewriteTarget(const std::string& path, struct stat& info) {
    std::string target;
    try {
        target = ResolveLinks(path, path);
    } catch (const WriteError&) {
        return -1;
    }
    // A link put in the target's place since it was resolved is not followed.
    FileDescriptor fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return fd.release();
}

void SetReplaceStepHookForTesting(ReplaceStepHook hook) { stepHook = hook; }

void ReplaceFile(const std::string& path, FlushToDisk flush,
                 const std::function<std::string(std::string_view current)>& edit) {
    const std::string fullPath = FullPath(path);
    const std::string target = ResolveLinks(path, fullPath);

    // An existing file must be readable and writable as itself: renaming over a
    // read-only file would otherwise succeed where a write to it may not.
    std::string current;
    struct stat info {};
    bool exists = false;
    FileDescriptor old(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (old.get() >= 0) {
        if (::fstat(old.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            !ReadAll(old.get(), current, static_cast<std::size_t>(info.st_size))) {
            throw WriteError(fullPath);
        }
        exists = true;
    } else if (errno != ENOENT) {
        throw WriteError(fullPath);
    }

    const std::string next = edit(current);

    if (exists && next == current) {
        // Nothing changes: the same bytes go back over the file where it is.
        // A reader sees the same text before, during and after, and the file
        // is still rewritten (its time changes) without a new block, a rename
        // or a freed block for the file system to discard every second.
        if (::lseek(old.get(), 0, SEEK_SET) != 0 || !WriteAll(old.get(), next)) throw WriteError(fullPath);
        if (flush == FlushToDisk::Yes && ::fsync(old.get()) != 0) throw WriteError(fullPath);
        if (!old.close()) throw WriteError(fullPath);
        return;
    }
    old.reset(-1);

    if (StepFails(ReplaceStep::CreateTemporary)) throw WriteError(fullPath);
    Temporary temporary(target, exists ? S_IRUSR | S_IWUSR : 0666);
    if (!temporary.created()) throw WriteError(fullPath);
    if (exists) {
        struct stat made {};
        if (::fstat(temporary.fd(), &made) == 0 && (made.st_uid != info.st_uid || made.st_gid != info.st_gid)) {
            // Only a privileged process may give the file back to its owner.
            [[maybe_unused]] const int ignored = ::fchown(temporary.fd(), info.st_uid, info.st_gid);
        }
        if (::fchmod(temporary.fd(), info.st_mode & 07777) != 0) throw WriteError(fullPath);
    }

    if (StepFails(ReplaceStep::WriteTemporary) || !WriteAll(temporary.fd(), next)) throw WriteError(fullPath);
    if (flush == FlushToDisk::Yes) {
        if (StepFails(ReplaceStep::FlushTemporary) || ::fsync(temporary.fd()) != 0) throw WriteError(fullPath);
    }
    if (StepFails(ReplaceStep::CloseTemporary) || !temporary.close()) throw WriteError(fullPath);
    if (StepFails(ReplaceStep::Rename) || ::rename(temporary.path().c_str(), target.c_str()) != 0) {
        throw WriteError(fullPath);
    }
    temporary.keep();
    if (flush == FlushToDisk::Yes && !StepFails(ReplaceStep::FlushDirectory)) FlushDirectory(target);
}

}  // namespace brontal
