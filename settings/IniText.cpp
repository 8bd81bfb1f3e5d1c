#include "settings/IniText.h"

#include <cstddef>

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

enum class LineKind { Blank, Section, Key, Other };

// One line of the text: where it lies (terminator included) and what it holds.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the terminating LF, or the end of the text
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed and unquoted
};

std::size_t NextLine(std::string_view text, std::size_t begin) {
    const std::size_t lf = text.find('\n', begin);
    return lf == std::string_view::npos ? text.size() : lf + 1;
}

Line Classify(std::string_view text, std::size_t begin) {
    Line line;
    line.begin = begin;
    line.end = NextLine(text, begin);
    std::string_view content = text.substr(begin, line.end - begin);
    if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    // A UTF-8 byte order mark that an editor put before the first line is no part of it.
    if (begin == 0 && content.starts_with(kUtf8Bom)) content.remove_prefix(kUtf8Bom.size());

    const std::string_view trimmed = Trim(content);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == '[') {
        line.kind = LineKind::Section;
        const std::string_view inside = trimmed.substr(1);
        const std::size_t close = inside.rfind(']');
        line.name = Trim(close == std::string_view::npos ? inside : inside.substr(0, close));
    } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = Trim(trimmed.substr(0, equals));
        std::string_view value = Trim(trimmed.substr(equals + 1));
        if (value.size() >= 2 && value.front() == value.back() &&
            (value.front() == '"' || value.front() == '\'')) {
            value = value.substr(1, value.size() - 2);
        }
        line.value = value;
    }
    return line;
}

// Where a key lies, or would go, in the first section of the given name.
struct Place {
    bool sectionFound = false;
    std::optional<Line> keyLine;
    std::size_t afterLastFilled = 0;  // end of the section's last non-blank line
};

// Whether a line can be a section header, without classifying it in full:
// most lines of a large file lie outside the section that is looked for.
bool MayBeHeader(std::string_view text, std::size_t begin) {
    if (begin == 0 && text.starts_with(kUtf8Bom)) begin = kUtf8Bom.size();
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    return begin < text.size() && text[begin] == '[';
}

Place Locate(std::string_view text, std::string_view section, std::string_view key) {
    Place place;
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
            if (inSection) {
                place.sectionFound = true;
                place.afterLastFilled = line.end;
            }
            continue;
        }
        if (!inSection) continue;
        if (line.kind != LineKind::Blank) place.afterLastFilled = line.end;
        if (line.kind == LineKind::Key && SameName(line.name, key)) {
            place.keyLine = line;
            break;
        }
    }
    return place;
}

std::string_view LineEnding(std::string_view text) {
    const std::size_t lf = text.find('\n');
    return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return false;
    if (IsBlank(value.front()) || IsBlank(value.back())) return true;
    return value.size() >= 2 && value.front() == value.back() &&
           (value.front() == '"' || value.front() == '\'');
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

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view key) {
    const Place place = Locate(text, section, key);
    if (!place.keyLine) return std::nullopt;
    return place.keyLine->value;
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    const std::string_view eol = LineEnding(text);
    const Place place = Locate(text, section, key);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);

    if (place.keyLine) {
        // Replace the line's content and keep its own terminator.
        const Line& line = *place.keyLine;
        std::size_t contentEnd = line.end;
        if (contentEnd > line.begin && text[contentEnd - 1] == '\n') --contentEnd;
        if (contentEnd > line.begin && text[contentEnd - 1] == '\r') --contentEnd;
        result.append(text.substr(0, line.begin));
        if (line.begin == 0 && text.starts_with(kUtf8Bom)) result.append(kUtf8Bom);
        result += Entry(key, value);
        result.append(text.substr(contentEnd));
        return result;
    }

    const std::size_t insertAt = place.sectionFound ? place.afterLastFilled : text.size();
    result.append(text.substr(0, insertAt));
    // End the line before with the text's line ending; a CR already there is its first half.
    if (!result.empty() && result.back() == '\r') result += '\n';
    if (!result.empty() && result.back() != '\n') result.append(eol);
    if (!place.sectionFound) {
        result += '[';
        result += section;
        result += ']';
        result.append(eol);
    }
    result += Entry(key, value);
    result.append(eol);
    result.append(text.substr(insertAt));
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
