#include "settings/IniText.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace brontal {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Bare: a line of text without "=", which names no key for a read but is the
// place where a write of the key of that name goes.
enum class LineKind { Blank, Section, Key, Bare, Other };

// One line of the text: where it lies (terminator included) and what it holds.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the line's terminator, or the end of the text
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed and unquoted
};

// LF, CRLF and a lone CR each end a line, in any mix.
std::size_t NextLine(std::string_view text, std::size_t begin) {
    const std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) return text.size();
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') return end + 2;
    return end + 1;
}

// The line without its terminator.
std::size_t ContentEnd(std::string_view text, std::size_t begin, std::size_t end) {
    if (end > begin && text[end - 1] == '\n') --end;
    if (end > begin && text[end - 1] == '\r') --end;
    return end;
}

Line Classify(std::string_view text, std::size_t begin) {
    Line line;
    line.begin = begin;
    line.end = NextLine(text, begin);
    std::string_view content = text.substr(begin, ContentEnd(text, begin, line.end) - begin);
    // A UTF-8 byte order mark that an editor put before the first line is no part of it.
    if (begin == 0 && content.starts_with(kUtf8Bom)) content.remove_prefix(kUtf8Bom.size());

    const std::string_view trimmed = Trim(content);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == '[') {
        // Without a closing bracket the line is neither header nor key, and
        // the section before it goes on.
        const std::string_view inside = trimmed.substr(1);
        const std::size_t close = inside.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(inside.substr(0, close));
        }
    } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = Trim(trimmed.substr(0, equals));
        std::string_view value = Trim(trimmed.substr(equals + 1));
        if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
            value = value.substr(1, value.size() - 2);
        }
        line.value = value;
    } else {
        line.kind = LineKind::Bare;
        line.name = trimmed;
    }
    return line;
}

// Whether a line can be a section header, without classifying it in full:
// most lines of a large file lie outside the section that is looked for.
bool MayBeHeader(std::string_view text, std::size_t begin) {
    if (begin == 0 && text.starts_with(kUtf8Bom)) begin = kUtf8Bom.size();
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    return begin < text.size() && text[begin] == '[';
}

// Walks the lines of the first section of the given name, header excluded,
// until visit returns false. Returns whether the section was found.
template <typename Visit>
bool ForEachLineOfSection(std::string_view text, std::string_view section, Visit visit) {
    bool inSection = false;
    for (std::size_t at = 0; at < text.size();) {
        if (!inSection && !MayBeHeader(text, at)) {
            at = NextLine(text, at);
            continue;
        }
        const Line line = Classify(text, at);
        at = line.end;
        if (line.kind == LineKind::Section) {
            if (inSection) break;  // the first section of that name counts
            inSection = SameName(line.name, section);
            if (inSection && !visit(line)) break;
            continue;
        }
        if (inSection && !visit(line)) break;
    }
    return inSection;
}

// The text's own line ending: that of its first line (LF for a text of one line).
std::string_view LineEnding(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || text[end] == '\n') return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return false;
    if (IsBlank(value.front()) || IsBlank(value.back())) return true;
    return value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
}

std::string Entry(std::string_view key, std::string_view value) {
    std::string entry(key);
    entry += '=';
    if (NeedsQuotes(value)) {
        entry += '"';
        entry += value;
        entry += '"';
    } else {
        entry += value;
    }
    return entry;
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section, std::string_view key) {
    std::optional<std::string_view> value;
    ForEachLineOfSection(text, section, [&](const Line& line) {
        if (line.kind == LineKind::Key && SameName(line.name, key)) value = line.value;
        return !value;
    });
    return value;
}

std::string SetIniValues(std::string_view text, std::string_view section, std::span<const IniEntry> entries) {
    // Of two entries of one key the later value counts, in the earlier's place.
    std::vector<const IniEntry*> wanted;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto same = [&](const IniEntry* e) { return SameName(e->key, entries[i].key); };
        if (const auto found = std::find_if(wanted.begin(), wanted.end(), same); found != wanted.end()) {
            *found = &entries[i];
        } else {
            wanted.push_back(&entries[i]);
        }
    }

    // Each key goes to the first line of its name in the section: a key line,
    // or a bare line naming it, which the write turns into a key line.
    struct Replacement {
        std::size_t begin;
        std::size_t contentEnd;
        std::size_t entry;
    };
    std::vector<Replacement> replacements;
    std::vector<bool> placed(wanted.size(), false);
    std::size_t left = wanted.size();
    std::size_t afterLastFilled = 0;  // end of the section's last non-blank line
    const bool sectionFound = ForEachLineOfSection(text, section, [&](const Line& line) {
        if (line.kind != LineKind::Blank) afterLastFilled = line.end;
        if (line.kind == LineKind::Key || line.kind == LineKind::Bare) {
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                if (placed[i] || !SameName(line.name, wanted[i]->key)) continue;
                placed[i] = true;
                --left;
                replacements.push_back({line.begin, ContentEnd(text, line.begin, line.end), i});
                break;
            }
        }
        return left > 0;
    });

    std::string result;
    std::size_t added = section.size() + 8;
    for (const IniEntry* e : wanted) added += e->key.size() + e->value.size() + 8;
    result.reserve(text.size() + added);

    std::size_t copied = 0;
    for (const Replacement& r : replacements) {
        // Replace the line's content and keep its own terminator.
        result.append(text.substr(copied, r.begin - copied));
        if (r.begin == 0 && text.starts_with(kUtf8Bom)) result.append(kUtf8Bom);
        result += Entry(wanted[r.entry]->key, wanted[r.entry]->value);
        copied = r.contentEnd;
    }
    if (left == 0) {
        result.append(text.substr(copied));
        return result;
    }

    // The keys not there go after the section's last non-blank line, or in a
    // new section at the end, with the text's own line ending.
    const std::string_view eol = LineEnding(text);
    const std::size_t insertAt = sectionFound ? afterLastFilled : text.size();
    result.append(text.substr(copied, insertAt - copied));
    if (!result.empty() && result.back() != '\n' && result.back() != '\r') result.append(eol);
    if (!sectionFound) {
        result += '[';
        result += section;
        result += ']';
        result.append(eol);
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (placed[i]) continue;
        result += Entry(wanted[i]->key, wanted[i]->value);
        result.append(eol);
    }
    result.append(text.substr(insertAt));
    return result;
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
    const IniEntry entry{key, value};
    return SetIniValues(text, section, std::span(&entry, 1));
}

std::string RemoveIniKey(std::string_view text, std::string_view section, std::string_view key) {
    std::string result;
    std::size_t copied = 0;
    ForEachLineOfSection(text, section, [&](const Line& line) {
        if (line.kind != LineKind::Key || !SameName(line.name, key)) return true;
        result.append(text.substr(copied, line.begin - copied));
        if (line.begin == 0 && text.starts_with(kUtf8Bom)) result.append(kUtf8Bom);
        copied = line.end;
        return true;
    });
    result.append(text.substr(copied));
    return result;
}

bool IsStorableIniSection(std::string_view section) {
    return !HasLineBreakOrNul(section) && Trim(section).size() == section.size();
}

bool IsStorableIniKey(std::string_view key) {
    return !key.empty() && !HasLineBreakOrNul(key) && Trim(key).size() == key.size() &&
           key.find('=') == std::string_view::npos && key.front() != '[';
}

bool IsStorableIniValue(std::string_view value) { return !HasLineBreakOrNul(value); }

}  // namespace brontal
