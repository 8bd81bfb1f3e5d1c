#pragma once
// The profile (INI) text format, read and edited as the Windows profile
// functions do, so files that those functions wrote, and files edited by hand
// in any editor, read the same here. Pure functions over the file's bytes; no file access.
//
// Reading: LF, CRLF and a lone CR each end a line, in any mix. A line whose
// first non-blank character is "[" is a section header when it holds a "]",
// its name running to the last "]", trimmed; without a "]" it is neither header
// nor key, and the section before it goes on. Lines above the first header
// belong to no section. A key line holds "="; its key is the text before the
// first "=", its value the text after it, both trimmed of spaces and tabs, and
// one pair of matching double or single quotes around the whole value is
// removed. A line without "=" names no key. ";" and "#" start no comment.
// Names match without regard to ASCII letter case; of repeated sections and of
// repeated keys the first counts.
//
// Editing keeps every byte that the edit does not name. A write of a key goes
// to the first line of the section that holds that key, or that holds only
// its name (trimmed, in any letter case) without "=": that line becomes the
// key's line in its place.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brontal {

// The value of key in section, or nothing when either is missing.
std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section, std::string_view key);

// The text with key in section set to value: an existing key is replaced in
// its place, a new key goes after the last non-blank line of its section, a
// new section at the end. New lines take the line ending of the text's first
// line (LF for a text without one). A value that would not read back unchanged (blanks at an
// end, or a matching pair of quotes around it) is written inside double quotes.
// Section, key and value must hold no CR, LF or NUL (see IsStorableIniSection,
// IsStorableIniKey and IsStorableIniValue).
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

struct IniEntry {
    std::string_view key;
    std::string_view value;
};

// The same as setting each entry in turn, in one pass over the text: new keys
// go in the order given. Of two entries of one key the later value counts.
std::string SetIniValues(std::string_view text, std::string_view section, std::span<const IniEntry> entries);

// The text without the lines of key in section, so that it reads as missing;
// every other byte stays. Only the key's lines of the section that counts go.
std::string RemoveIniKey(std::string_view text, std::string_view section, std::string_view key);

// Whether a section or key name can be written and found again: not empty for
// a key, no CR, LF or NUL, no blank at either end; a key holds no "=" and does
// not begin with "[".
bool IsStorableIniSection(std::string_view section);
bool IsStorableIniKey(std::string_view key);
// Whether a value fits on one line: no CR, LF or NUL.
bool IsStorableIniValue(std::string_view value);

}  // namespace brontal
