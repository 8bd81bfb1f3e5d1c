// Feeds arbitrary bytes to the profile reader, the editor and the number rule.
// Beyond not crashing: a value written is the value read back, a second
// identical write changes nothing, a write leaves other keys and sections as
// they read before, and every number read prints back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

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
    return 0;
}
