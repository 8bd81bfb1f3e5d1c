/*
 * Reads a whole text as a 32-bit integer. ParseNumber chooses hexadecimal or decimal by the prefix
 * and passes the digits on; both parsers give nothing for missing digits, a stray character or a
 * value out of range, rather than a partial number.
 */
#include "settings/NumberRule.h"

namespace brontal {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        // Tested before the shift: above 0FFFFFFF the top four bits are in use and another digit
        // would push them out. Leading zeros do no harm, so 00000000FF is 255.
        if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);  // the bit pattern, so FFFFFFFF is -1
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The negative range reaches one further, so -2147483648 is accepted and 2147483648 is not.
    // Checking after each digit also keeps the 64-bit magnitude from overflowing.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (!IsDecimalDigit(c)) return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> ParseNumber(std::string_view text) {
    // "0x" counts as the "$" prefix only on a text longer than the prefix.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        return ParseHex(text);
    }
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Leading spaces are skipped for "$" and decimal only: " $10" gives 16, while " 0x10" goes to
    // ParseDecimal and fails at the x.
    if (!text.empty() && text.front() == '$') return ParseHex(text.substr(1));
    return ParseDecimal(text);
}

}  // namespace brontal
