#include "XpmImage.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brontal::assets {
namespace {

[[noreturn]] void Fail(const std::string& why) { throw std::invalid_argument("XPM: " + why); }

// Consumes the number from the front of the view, so successive calls read successive header
// fields. Spaces are skipped by hand because from_chars does not skip them; a number too large for
// int is reported as an error and rejected too.
int ReadNumber(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || value < 0) Fail("bad header");
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Fail(std::string("bad hex digit '") + c + "'");
}

// Takes what follows the key characters: " c #0000FF" gives 0xFF0000FF. Other XPM keys, such as m
// or s, are refused.
std::uint32_t ParseColour(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (text.size() < 2 || text[0] != 'c' || (text[1] != ' ' && text[1] != '\t')) Fail("colour without a 'c' key");
    text.remove_prefix(2);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Zero cannot be confused with a real colour, because the last line gives each of those an
    // alpha of 0xFF; even black becomes 0xFF000000.
    if (text == "None") return kXpmNone;
    if (text.size() != 7 || text[0] != '#') Fail("colour is not #RRGGBB: " + std::string(text));
    std::uint32_t rgb = 0;
    for (char c : text.substr(1)) rgb = rgb << 4 | static_cast<std::uint32_t>(HexDigit(c));
    return 0xFF000000u | rgb;
}

}  // namespace

XpmImage DecodeXpm(std::span<const char* const> lines) {
    if (lines.empty()) Fail("empty");
    std::string_view header = lines[0];
    XpmImage image;
    image.width = ReadNumber(header);
    image.height = ReadNumber(header);
    const int colours = ReadNumber(header);
    const int perPixel = ReadNumber(header);
    if (image.width == 0 || image.height == 0 || colours == 0 || perPixel < 1 || perPixel > 2)
        Fail("unsupported header");
    if (lines.size() != 1 + static_cast<std::size_t>(colours) + static_cast<std::size_t>(image.height))
        Fail("line count does not match the header");

    // Colour lookup by the one or two characters that name it.
    std::vector<std::uint32_t> table(perPixel == 1 ? 256 : 65536, 0);
    std::vector<bool> known(table.size(), false);
    const auto key = [perPixel](std::string_view s) {
        const auto a = static_cast<unsigned char>(s[0]);
        return perPixel == 1 ? std::size_t{a} : std::size_t{a} << 8 | static_cast<unsigned char>(s[1]);
    };
    for (int i = 0; i < colours; ++i) {
        const std::string_view line = lines[1 + static_cast<std::size_t>(i)];
        if (line.size() < static_cast<std::size_t>(perPixel) + 2) Fail("short colour line");
        const std::size_t k = key(line);
        if (known[k]) Fail("colour named twice: " + std::string(line));
        known[k] = true;
        table[k] = ParseColour(line.substr(static_cast<std::size_t>(perPixel)));
    }

    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const std::string_view row = lines[1 + static_cast<std::size_t>(colours) + static_cast<std::size_t>(y)];
        if (row.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(perPixel))
            Fail("row " + std::to_string(y) + " has the wrong width");
        for (int x = 0; x < image.width; ++x) {
            const std::size_t k = key(row.substr(static_cast<std::size_t>(x) * static_cast<std::size_t>(perPixel)));
            if (!known[k]) Fail("unknown colour in row " + std::to_string(y) + ", column " + std::to_string(x));
            image.pixels.push_back(table[k]);
        }
    }
    return image;
}

}  // namespace brontal::assets
