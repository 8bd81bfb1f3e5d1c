/*
 * Decodes one code point per call: the lead byte sets the length and smallest allowed value, and
 * the whole-text check loops until the end or first failure.
 */
#include "Utf8.h"

namespace brontal {

// `at` must be below text.size(), as the lead byte is read unchecked. After a failure `code` may
// hold a partial value.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& code, bool allowSurrogates) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        ++at;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    } else {
        return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return false;
        code = code << 6 | (byte(at + i) & 0x3Fu);
    }
    // E0 80 80 decodes to 0, under 0x800, so it is overlong; F4 90 80 80 gives 0x110000, too high.
    if (code < minimum || code > 0x10FFFF) return false;
    if (!allowSurrogates && code >= 0xD800 && code <= 0xDFFF) return false;
    at += length;
    return true;
}

bool IsStrictUtf8(std::string_view text) {
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (!NextCodePoint(text, at, code)) return false;
    }
    return true;
}

}  // namespace brontal
