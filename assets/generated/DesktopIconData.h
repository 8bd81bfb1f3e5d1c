#pragma once
// Written by brontal-artgen (assets/artgen/IconArt.cpp); do not edit.
// The icon at the desktop sizes, 0xAARRGGBB, not premultiplied.
#include <cstdint>

namespace brontal::assets {

extern const std::uint32_t kDesktopIcon48[48 * 48];
extern const std::uint32_t kDesktopIcon64[64 * 64];
extern const std::uint32_t kDesktopIcon128[128 * 128];

}  // namespace brontal::assets
