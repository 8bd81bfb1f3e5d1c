/*
 * Turns the bytes of a profile file into text that can be searched and edited, and back into
 * bytes. DecodeIni picks the encoding by the mark and records it in the document together with any
 * odd last byte; EncodeIni relies on both fields to restore the same form. Lone surrogates from
 * the file pass through as three-byte sequences, while CanEncodeIniValue holds new values to
 * strict UTF-8.
 */
#include "settings/IniEncoding.h"

#include <cstdint>

#include "clock/Utf8.h"

namespace brontal {
namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// Takes a lone surrogate like any other code below 0x10000: D800 becomes ED A0 80.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUnit(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

bool IsHighSurrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace

IniDocument DecodeIni(std::string_view bytes) {
    IniDocument document;
    if (!bytes.starts_with(kUtf16LeBom)) {
        document.text = bytes;
        return document;
    }
    document.encoding = IniEncoding::Utf16Le;
    bytes.remove_prefix(kUtf16LeBom.size());
    // The odd byte has to go before the loop, because unit() reads two bytes at a time and would
    // run past the end.
    if (bytes.size() % 2 != 0) {
        document.tail = bytes.substr(bytes.size() - 1);
        bytes.remove_suffix(1);
    }
    const auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    };
    document.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint32_t first = unit(i);
        if (IsHighSurrogate(first) && i + 2 < bytes.size() && IsLowSurrogate(unit(i + 2))) {
            // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The extra step of i skips the low half.
            AppendUtf8(document.text, 0x10000 + ((first - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(document.text, first);
        }
    }
    return document;
}

std::string EncodeIni(const IniDocument& document) {
    if (document.encoding == IniEncoding::Bytes) return document.text;
    std::string out(kUtf16LeBom);
    out.reserve(2 + document.text.size() * 2 + document.tail.size());
    const std::string_view text = document.text;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        if (!NextCodePoint(text, at, code, true)) {
            // Not reached for a decoded text with well-formed values put in;
            // a stray byte goes out as the unit of its own value.
            code = static_cast<unsigned char>(text[at++]);
        }
        // The reverse of the pairing in DecodeIni: 0x1F600 less 0x10000 is 0xF600, whose upper
        // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
        if (code >= 0x10000) {
            AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, code);
        }
    }
    out += document.tail;
    return out;
}

bool CanEncodeIniValue(std::string_view value, IniEncoding encoding) {
    if (encoding == IniEncoding::Bytes) return true;
    return IsStrictUtf8(value);
}

std::size_t CharacterBoundary(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    const auto continuation = [&](std::size_t i) { return (static_cast<std::uint8_t>(text[i]) & 0xC0) == 0x80; };
    // The text is longer than limit here, so text[limit] exists. If that byte continues no
    // sequence, a cut before it splits nothing.
    if (!continuation(limit)) return limit;
    // The lead byte of a sequence that reaches past the limit lies at most
    // three bytes before it.
    for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
        const std::size_t lead = limit - back;
        if (continuation(lead)) continue;
        std::size_t end = lead;
        char32_t code = 0;
        // Moves the cut back only if a sequence really decodes across the limit. For 61 C3 A9 with
        // limit 2, the lead C3 at 1 ends at 3, so the result is 1. Continuation bytes that belong
        // to no such sequence are cut at the limit.
        return NextCodePoint(text, end, code, true) && end > limit ? lead : limit;
    }
    return limit;
}

}  // namespace brontal
