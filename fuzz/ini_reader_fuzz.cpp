// Feeds arbitrary bytes to the profile reader, the editor, the file encodings
// and the number rule. Beyond not crashing: a value written is the value read
// back, a second identical write changes nothing, a write leaves other keys
// and sections as they read before, and every number read prints back to
// itself. And the Windows reader's rules: lone CRs read as LFs do and a write
// keeps a text's one kind of line ending; a "[" line without "]" changes no
// read; a bare name line reads as no key and a write of that key takes its
// place; a file decodes and encodes back to its very bytes, and a UTF-16 file
// reads and takes values as its UTF-8 text does; a value cut at the read limit
// is cut before a character the limit would split, so whole text stays whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "settings/IniEncoding.h"
#include "settings/IniText.h"
#include "settings/NumberRule.h"

namespace {

struct Names {
    std::string_view section;
    std::string_view key;
    std::string_view otherKey;
    std::string_view otherSection;
};

constexpr Names kNames[] = {
    {"Brontal", "Chara", "Top", "Other"},
    {"quivenly", "NO", "no2", "Brontal"},
    {"", "k", "K2", "x"},
    {"S]x", "a b", ";c", "[S"},
};

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckNumber(std::string_view text) {
    if (const std::optional<std::int32_t> number = brontal::ParseNumber(text)) {
        Check(brontal::ParseNumber(std::to_string(*number)) == number);
    }
}

struct Reads {
    std::optional<std::string> key, otherKey, otherSection;
    bool operator==(const Reads&) const = default;
};

std::optional<std::string> Copy(std::optional<std::string_view> value) {
    return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
}

Reads ReadAll(std::string_view text, const Names& names) {
    return {Copy(brontal::FindIniValue(text, names.section, names.key)),
            Copy(brontal::FindIniValue(text, names.section, names.otherKey)),
            Copy(brontal::FindIniValue(text, names.otherSection, names.key))};
}

// The kinds of line ending in a text: 1 LF, 2 CRLF, 4 lone CR.
int EndingKinds(std::string_view text) {
    int kinds = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            kinds |= 1;
        } else if (text[i] == '\r') {
            const bool crlf = i + 1 < text.size() && text[i + 1] == '\n';
            kinds |= crlf ? 2 : 4;
            i += crlf ? 1 : 0;
        }
    }
    return kinds;
}

// Where the text's second line begins, or its end.
std::size_t SecondLine(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return text.size();
    return text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
}

char FlipCase(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

void CheckLineRules(std::string_view text, const Names& names, std::string_view eol) {
    const Reads before = ReadAll(text, names);

    // Lone CRs in place of LFs read the same.
    if (text.find('\r') == std::string_view::npos) {
        std::string crs(text);
        for (char& c : crs) c = c == '\n' ? '\r' : c;
        Check(ReadAll(crs, names) == before);
    }

    // A write keeps a text's one kind of line ending.
    const int kinds = EndingKinds(text);
    if (kinds == 1 || kinds == 2 || kinds == 4) {
        Check(EndingKinds(brontal::SetIniValue(text, names.section, names.key, "v")) == kinds);
    }

    // A "[" line without "]" after the first line changes no read.
    std::string note = "[";
    for (char c : text.substr(0, 16)) {
        if (c != ']' && c != '\r' && c != '\n') note += c;
    }
    std::string noted(text);
    const std::size_t at = SecondLine(text);
    if (at == text.size() && !text.empty() && text.back() != '\n' && text.back() != '\r') {
        noted += eol;
        noted += note;
    } else {
        noted.insert(at, note + std::string(eol));
    }
    Check(ReadAll(noted, names) == before);

    // A bare name line is no key; a write of that key turns it into its line.
    std::string name(names.key);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i < text.size() && (text[i] & 1)) name[i] = FlipCase(name[i]);
    }
    const std::string header = "[" + std::string(names.section) + "]" + std::string(eol);
    const std::string bare = header + " " + name + "\t" + std::string(eol);
    Check(!brontal::FindIniValue(bare, names.section, names.key));
    Check(brontal::SetIniValue(bare, names.section, names.key, "v1") ==
          header + std::string(names.key) + "=v1" + std::string(eol));
}

void CheckEncodings(std::string_view text, const Names& names) {
    // Every file decodes and encodes back to its very bytes.
    const brontal::IniDocument document = brontal::DecodeIni(text);
    Check(brontal::EncodeIni(document) == text);

    // A UTF-16 file reads as its UTF-8 text and takes a UTF-8 value.
    if (!brontal::CanEncodeIniValue(text, brontal::IniEncoding::Utf16Le) || text.starts_with("\xFF\xFE")) return;
    const std::string utf16 = brontal::EncodeIni({brontal::IniEncoding::Utf16Le, std::string(text), ""});
    brontal::IniDocument decoded = brontal::DecodeIni(utf16);
    Check(decoded.encoding == brontal::IniEncoding::Utf16Le && decoded.text == text);
    const std::string value = "\xE6\x99\x82\xF0\x9F\x94\x94 " + std::to_string(text.size());
    Check(brontal::CanEncodeIniValue(value, brontal::IniEncoding::Utf16Le));
    decoded.text = brontal::SetIniValue(decoded.text, names.section, names.key, value);
    const brontal::IniDocument again = brontal::DecodeIni(brontal::EncodeIni(decoded));
    Check(again.encoding == brontal::IniEncoding::Utf16Le);
    Check(brontal::FindIniValue(again.text, names.section, names.key) == std::optional<std::string_view>(value));
    Check(brontal::FindIniValue(again.text, names.section, names.otherKey) ==
          brontal::FindIniValue(text, names.section, names.otherKey));
}

// The cut is a prefix within the limit and at most three bytes short of it;
// UTF-8 stays UTF-8, and the decoded text of a UTF-16 file, cut, encodes and
// decodes back to itself (no sequence of it was split).
void CheckCut(std::string_view text, std::size_t limit) {
    const std::size_t cut = brontal::CharacterBoundary(text, limit);
    Check(cut == text.size() ? text.size() <= limit : cut <= limit && cut + 3 >= limit);
    if (brontal::CanEncodeIniValue(text, brontal::IniEncoding::Utf16Le)) {
        Check(brontal::CanEncodeIniValue(text.substr(0, cut), brontal::IniEncoding::Utf16Le));
    }
    const brontal::IniDocument document = brontal::DecodeIni(text);
    if (document.encoding != brontal::IniEncoding::Utf16Le) return;
    const std::string part = document.text.substr(0, brontal::CharacterBoundary(document.text, limit));
    Check(brontal::DecodeIni(brontal::EncodeIni({brontal::IniEncoding::Utf16Le, part, ""})).text == part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckNumber(text);
    const Names& names = kNames[size == 0 ? 0 : data[0] % std::size(kNames)];

    const std::optional<std::string_view> before = brontal::FindIniValue(text, names.section, names.key);
    if (before) CheckNumber(*before);
    const std::optional<std::string_view> otherKey = brontal::FindIniValue(text, names.section, names.otherKey);
    const std::optional<std::string_view> otherSection = brontal::FindIniValue(text, names.otherSection, names.key);

    // A value from the input's first bytes, with what cannot be stored taken out.
    std::string value;
    for (char c : text.substr(0, 24)) {
        if (c != '\r' && c != '\n' && c != '\0') value += c;
    }
    const std::string edited = brontal::SetIniValue(text, names.section, names.key, value);
    Check(brontal::FindIniValue(edited, names.section, names.key) == std::optional<std::string_view>(value));
    Check(brontal::FindIniValue(edited, names.section, names.otherKey) == otherKey);
    Check(brontal::FindIniValue(edited, names.otherSection, names.key) == otherSection);
    Check(brontal::SetIniValue(edited, names.section, names.key, value) == edited);

    constexpr std::string_view kEndings[] = {"\n", "\r\n", "\r"};
    CheckLineRules(text, names, kEndings[size < 2 ? 0 : data[1] % 3]);
    CheckEncodings(text, names);
    CheckCut(text, 1023);
    CheckCut(text, size < 3 ? 0 : data[2]);
    if (before) CheckCut(*before, size < 4 ? 0 : data[3]);
    return 0;
}
