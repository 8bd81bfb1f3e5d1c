#pragma once
// The character-number file for the companion program: key "No" of section
// "Quivenly", rewritten on every call without a flush to disk (it is written
// about once a second and only a live reader cares). Other keys stay. While
// the number stays the same, the rewrite goes over the file in place. Made at
// start, it removes the temporaries that an ended process left beside it.
//
// Between two changes the file is kept open: a rewrite that finds the path
// still naming the kept file (the same device, inode, mode and owner), holding
// the bytes last written, puts them back over it with one write and no open,
// read of the whole path or close. Anything else (a file replaced, removed,
// edited by someone else, its mode or owner changed, another number) goes the
// whole way of IniFile, which decides as it does for any profile file and
// reports its failures, and the file is opened anew after it.
//
// The look at the path and the bytes (a stat and a read) is taken only when
// something may have happened to the file: an inotify watch of the kept file
// (closed after a write, its attributes, moved or removed) and of its folder
// (names made, removed or moved) tells of it, and the clock's own write in
// place, which tells nothing, is all that happens in an ordinary second.
// Where the kernel gives no watch, the look is taken each second.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "clock/EnginePorts.h"
#include "settings/PosixFile.h"

namespace brontal {

class QuivenlyFile final : public CharaFile {
public:
    explicit QuivenlyFile(std::string path);
    void write(std::int32_t index) override;  // throws WriteError

private:
    enum class InPlace { Done, Failed, NotKept };
    InPlace RewriteKept(std::int32_t index);
    void Keep(std::int32_t index);
    void WatchPath();
    bool NothingHappened();

    std::string path_;
    FileDescriptor kept_;
    struct stat keptInfo_ {};
    std::int32_t keptIndex_ = 0;
    std::string keptText_;  // the file's bytes after the last rewrite
    std::string seen_;      // the bytes read back, kept for its room
    FileDescriptor watch_;  // the inotify instance, once made
    int fileWatch_ = -1;    // its watch of the kept file, -1 for none
    // Room for the events read, which only tell that something happened.
    alignas(4) char events_[1024] = {};
};

}  // namespace brontal
