#pragma once
// Reading UTF-8 strictly: no overlong forms, nothing past U+10FFFF, and no
// surrogates unless asked for (a UTF-16 file with a unit out of its pair
// decodes to the three-byte form of that unit).
#include <cstddef>
#include <string_view>

namespace brontal {

// The code point at `at`, moving `at` past it; false, with `at` left alone,
// at a malformed, overlong or cut-off sequence.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& code, bool allowSurrogates = false);

// Whether the whole text is strict UTF-8.
bool IsStrictUtf8(std::string_view text);

}  // namespace brontal
