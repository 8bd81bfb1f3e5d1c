#pragma once
// The pictures compiled into the clock: the dial, the sprite sheet of the
// thirteen figures with its mask, and the 32-pixel icon (the larger ones are
// the PNG files in icons/). Plain pixel data, baked from the XPM maps when the
// program is built (BakedPictures.h); nothing is decoded or read at start.
#include <cstdint>

namespace brontal::assets {

// Pixels are 0xAARRGGBB, row-major, top row first. Alpha is 0xFF everywhere
// except the transparent pixels of the icons.
struct Picture {
    int width;
    int height;
    const std::uint32_t* pixels;
};

const Picture& Dial();      // 140 x 140
const Picture& Sheet();     // 256 x 112: the figures in cells 0..12, black around them
const Picture& Mask();      // 256 x 112: the same figures as black silhouettes on white
const Picture& MainIcon();  // 32 x 32, the 16 VGA colours and transparency

}  // namespace brontal::assets
