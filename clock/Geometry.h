#pragma once
// Plain pixel geometry and colours shared by the engine and its platform layers.
#include <cstdint>

namespace brontal {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

inline constexpr Colour kOlive{128, 128, 0};
inline constexpr Colour kNavy{0, 0, 128};
inline constexpr Colour kMaroon{128, 0, 0};

}  // namespace brontal
