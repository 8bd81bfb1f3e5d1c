#pragma once
// Enlarging a frame by whole pixels: each pixel of a row `zoom` times over,
// for the X output's requests and for the presenter's enlarged copy alike.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brontal {

// A zoom known when compiled lets the inner loop unroll: the widening is most
// of a zoomed frame's cost.
template <int Zoom>
void WidenRowBy(const std::uint32_t* source, int width, std::uint32_t* target) {
    for (int x = 0; x < width; ++x, target += Zoom)
        for (int i = 0; i < Zoom; ++i) target[i] = source[x];
}

inline void WidenRow(const std::uint32_t* source, int width, int zoom, std::uint32_t* target) {
    switch (zoom) {
    case 1: std::memcpy(target, source, static_cast<std::size_t>(width) * 4); return;
    case 2: WidenRowBy<2>(source, width, target); return;
    case 3: WidenRowBy<3>(source, width, target); return;
    case 4: WidenRowBy<4>(source, width, target); return;
    default:
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < zoom; ++i) *target++ = source[x];
    }
}

}  // namespace brontal
