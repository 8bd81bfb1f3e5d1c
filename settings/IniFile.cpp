/*
 * Joins the text functions to a file on disk. A read loads and decodes the file and looks up one
 * key; a write decodes, edits and encodes the content inside the callback given to ReplaceFile.
 * Numbers and flags are stored as strings and go through ReadString and WriteString. All writes
 * end in WriteStrings, which checks the names first, stores the values that fit and reports the
 * refused ones afterwards.
 */
#include "settings/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "clock/ClockError.h"
#include "settings/IniEncoding.h"
#include "settings/IniText.h"
#include "settings/NumberRule.h"
#include "settings/PosixFile.h"

namespace brontal {
namespace {

// Refuses names that would not be found again: a key "a=b" would read back as key "a" with a value
// starting with "b=".
void CheckNames(std::string_view section, std::string_view key) {
    if (!IsStorableIniSection(section) || !IsStorableIniKey(key)) {
        throw std::invalid_argument("no storable profile section or key name");
    }
}

}  // namespace

IniFile::IniFile(std::string path, FlushToDisk flush) : path_(std::move(path)), flush_(flush) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const std::optional<std::string> text = ReadFile(path_);
    if (!text) return std::string(fallback);
    // The value found below is a view into this document's text, so the document has to live until
    // the result is copied.
    const IniDocument document = DecodeIni(*text);
    const std::optional<std::string_view> value = FindIniValue(document.text, section, key);
    if (!value) return std::string(fallback);
    std::string_view result = value->substr(0, value->find('\0'));
    // Cut as text: a character that the limit would split goes whole.
    return std::string(result.substr(0, CharacterBoundary(result, kMaxText)));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const {
    // The empty fallback is no number, so a missing key, an empty value and a malformed one all
    // end in the caller's fallback.
    return ParseNumber(ReadString(section, key, "")).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteStrings(std::string_view section, std::span<const IniEntry> entries,
                           std::span<const std::string_view> removed) {
    // All names are checked before the file is touched, so one bad name means that nothing is
    // written.
    for (const IniEntry& entry : entries) CheckNames(section, entry.key);
    for (std::string_view key : removed) CheckNames(section, key);

    // Values that fit on no line are left out before the file is read; those
    // that the file's encoding cannot hold, once it is read.
    std::vector<IniEntry> storable;
    std::string lineBreakKeys;
    const auto name = [](std::string& names, std::string_view key) {
        if (!names.empty()) names += ", ";
        names += key;
    };
    for (const IniEntry& entry : entries) {
        if (IsStorableIniValue(entry.value)) {
            storable.push_back(entry);
        } else {
            name(lineBreakKeys, entry.key);
        }
    }
    std::string notUtf8Keys;
    // With nothing to set or remove, the file is not rewritten at all, and only the error below
    // remains.
    if (!storable.empty() || !removed.empty()) {
        ReplaceFile(path_, flush_, [&](std::string_view current) {
            // The list lives outside the callback; clearing it keeps names from piling up should
            // the callback run more than once.
            notUtf8Keys.clear();
            IniDocument document = DecodeIni(current);
            std::vector<IniEntry> fitting;
            for (const IniEntry& entry : storable) {
                if (CanEncodeIniValue(entry.value, document.encoding)) {
                    fitting.push_back(entry);
                } else {
                    name(notUtf8Keys, entry.key);
                }
            }
            document.text = SetIniValues(document.text, section, fitting);
            // Removal comes after setting, so a key named in both lists ends up gone.
            for (std::string_view key : removed) document.text = RemoveIniKey(document.text, section, key);
            return EncodeIni(document);
        });
    }
    // Thrown after the rewrite, so the values that fit are already stored when the caller sees the
    // error. Line breaks are reported ahead of bad UTF-8.
    if (!lineBreakKeys.empty()) throw ValueError(FullPath(path_), lineBreakKeys, ValueError::Reason::LineBreak);
    if (!notUtf8Keys.empty()) throw ValueError(FullPath(path_), notUtf8Keys, ValueError::Reason::NotUtf8);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const IniEntry entry{key, value};
    WriteStrings(section, std::span(&entry, 1));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace brontal
