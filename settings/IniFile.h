#pragma once
// One profile (INI) file, named by its path. Every read opens and reads the
// file, every write rewrites it whole (see ReplaceFile.h); nothing is cached,
// so an object may be made for one occasion and dropped right after.
//
// Text values are bytes: a path in UTF-8 or in an 8-bit code page reads back
// as written. A UTF-16 file (see IniEncoding.h) reads and takes UTF-8. Numbers follow ParseNumber; flags are numbers,
// written "1"/"0".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "settings/IniText.h"
#include "settings/ReplaceFile.h"

namespace brontal {

class IniFile {
public:
    // A text read gives at most this many bytes of the value.
    static constexpr std::size_t kMaxText = 1023;

    explicit IniFile(std::string path, FlushToDisk flush = FlushToDisk::Yes);

    const std::string& path() const { return path_; }

    // The value text, cut at a NUL byte and to kMaxText bytes, before a
    // character that the limit would split (see CharacterBoundary); fallback when
    // the file, the section or the key is missing ("Key=" gives "").
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The value by the number rule; fallback when it is missing or no number.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;
    // True when ReadInteger with a fallback of 1 or 0 gives anything but 0.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Each write throws WriteError with the file's full path when the file
    // cannot be rewritten, and then leaves it as it was.
    //
    // WriteStrings sets all entries in one rewrite of the file. A value the
    // file cannot hold (a line break or a NUL byte; in a UTF-16 file, bytes that
    // are no UTF-8) leaves its key as it was while the others are written, and
    // then throws ValueError naming those keys. The keys named in `removed`
    // go from the section in the same rewrite.
    void WriteStrings(std::string_view section, std::span<const IniEntry> entries,
                      std::span<const std::string_view> removed = {});
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string path_;
    FlushToDisk flush_;
};

}  // namespace brontal
