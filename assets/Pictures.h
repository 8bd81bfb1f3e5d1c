#pragma once
#include <cstdint>

namespace brontal::assets {
// Pixels are 0xAARRGGBB, row-major, top row first. Alpha is 0xFF everywhere except
// the transparent pixels of the icons.
struct Picture { int width; int height; const std::uint32_t* pixels; };
const Picture& Dial();     // 140 x 140 (Image3)
const Picture& Sheet();    // 256 x 112 (Image1)
const Picture& Mask();     // 256 x 112 (Image2)
const Picture& MainIcon(); // 32 x 32 (MAINICON)
const Picture& DesktopIcon(int size); // 48, 64, 128
}
