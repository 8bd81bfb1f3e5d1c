#pragma once
// Small helpers over POSIX file descriptors, shared by the reader and the
// rewrite.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace brontal {

// Closes the descriptor when the scope ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    void reset(int fd);
    // Closes now and tells whether the close succeeded.
    bool close();
    // Hands the descriptor over without closing it.
    int release();

private:
    int fd_;
};

// Appends everything from the descriptor's position to its end; false on a
// read error. sizeHint, the expected size, saves copies of a large file.
bool ReadAll(int fd, std::string& contents, std::size_t sizeHint = 0);

// Puts the whole of a regular file in contents, read from its start whatever
// the descriptor's position; false on a read error. A file of at most
// sizeHint bytes takes one call: a regular file gives fewer bytes than asked
// only at its end.
bool ReadRegularFileAt0(int fd, std::string& contents, std::size_t sizeHint);

// Writes all of data at the file's start whatever the descriptor's position;
// false on a write error.
bool WriteAllAt0(int fd, std::string_view data);

// The whole file, or nothing when it is missing, unreadable or no regular file
// (a folder or a pipe of that name reads as no file rather than hanging).
std::optional<std::string> ReadFile(const std::string& path);

// Writes all of data; false on a write error (a full disk among them).
bool WriteAll(int fd, std::string_view data);

// Whether a write may go through a symbolic link: the link is this user's own
// or the owner's of the folder it lies in, as the kernel's protected_symlinks
// rule has it for shared folders, here in every folder. A link planted by
// anyone else could otherwise steer a write to any file the user may write.
// link and folder are what lstat gives for the link and stat for its folder.
bool MayWriteThroughLink(const struct stat& link, const struct stat& folder);

// The same for a path: true for anything but a symbolic link (a missing name
// included, for the write itself to judge), and for a link by the rule above;
// false also when its folder cannot be looked at.
bool MayWriteThroughLink(const std::string& path);

}  // namespace brontal
