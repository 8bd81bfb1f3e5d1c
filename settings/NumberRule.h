#pragma once
// How a settings value text becomes a number. Hexadecimal is written "$1f" or
// "0x1f" and taken as a signed 32-bit pattern ("$FFFFFFFF" is -1); decimal
// takes an optional sign. Only leading spaces are skipped. Anything else,
// a trailing space included, is no number and the caller uses its default.
#include <cstdint>
#include <optional>
#include <string_view>

namespace brontal {

std::optional<std::int32_t> ParseNumber(std::string_view text);

}  // namespace brontal
