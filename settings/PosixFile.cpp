/*
 * Holds a descriptor in an owner that closes it, and reads or writes whole buffers through loops
 * over the system calls, which may move fewer bytes than asked. In the loops a call that a signal
 * broke off (EINTR) is tried again, and another error ends the loop with false. ReadAll and
 * WriteAll move the descriptor's position, while the At0 pair passes its own offsets and leaves
 * the position alone.
 */
#include "settings/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brontal {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

void FileDescriptor::reset(int fd) {
    // The held descriptor is closed first, so fd must not be that same one; -1 just closes.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileDescriptor::close() {
    const int fd = fd_;
    // Cleared before the close, so that the destructor does not close the same number again, even
    // when the close reports an error.
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

bool ReadAll(int fd, std::string& contents, std::size_t sizeHint) {
    std::size_t filled = contents.size();
    // Read straight into the string; one byte more than the hint finds the end
    // in the same pass for a file that did not grow.
    contents.resize(filled + sizeHint + 1);
    for (;;) {
        if (filled == contents.size()) contents.resize(contents.size() * 2 + 65536);
        const ssize_t got = ::read(fd, contents.data() + filled, contents.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            // What was read before the error stays in contents, cut to its true length.
            contents.resize(filled);
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    contents.resize(filled);
    return true;
}

bool ReadRegularFileAt0(int fd, std::string& contents, std::size_t sizeHint) {
    // Resizing keeps the string's room, so a caller that reuses it reads a
    // file of the same size without an allocation.
    contents.resize(sizeHint + 1);
    std::size_t filled = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, contents.data() + filled, contents.size() - filled, static_cast<off_t>(filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            contents.clear();
            return false;
        }
        filled += static_cast<std::size_t>(got);
        // A short count is taken as the end. A 10-byte file with hint 10 gets an 11-byte buffer
        // and ends after one call; had it grown to 30, the buffer would go 11, 22, 44.
        if (filled < contents.size()) break;
        contents.resize(contents.size() * 2);
    }
    contents.resize(filled);
    return true;
}

bool WriteAllAt0(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool MayWriteThroughLink(const struct stat& link, const struct stat& folder) {
    return !S_ISLNK(link.st_mode) || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

bool MayWriteThroughLink(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    const std::size_t slash = path.rfind('/');
    // The slash stays in the folder's name, so that "/name" gives "/" and not an empty path.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && MayWriteThroughLink(link, info);
}

std::optional<std::string> ReadFile(const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    // The type is checked on the open descriptor, not on the path, so the file checked is the one
    // that is read.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string contents;
    if (!ReadAll(fd.get(), contents, static_cast<std::size_t>(info.st_size))) return std::nullopt;
    return contents;
}

}  // namespace brontal
