#pragma once
// Decodes the XPM pixel maps that the pictures are written in. The maps are
// compiled in as C string arrays, so a person can open and edit the same file
// in an image editor. Only "c #RRGGBB" and "c None" colours are understood.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brontal::assets {

struct XpmImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB; None is 0x00000000
};

// Throws std::invalid_argument with the reason when the map is malformed.
XpmImage DecodeXpm(std::span<const char* const> lines);

inline constexpr std::uint32_t kXpmNone = 0x00000000;

}  // namespace brontal::assets
