#pragma once
// The pictures' pixels as the build baked them from the XPM maps
// (PictureBaker.cpp writes BakedPictures.cpp into the build folder): read-only
// data of the program, paged in from its file and shared like its code, so
// that nothing is decoded into the heap at start. 0xAARRGGBB, row-major.
#include <cstdint>

namespace brontal::assets::baked {

inline constexpr int kDialSize = 140;
inline constexpr int kSheetWidth = 256;
inline constexpr int kSheetHeight = 112;
inline constexpr int kIconSize = 32;

extern const std::uint32_t kDial[kDialSize * kDialSize];
extern const std::uint32_t kSheet[kSheetWidth * kSheetHeight];
extern const std::uint32_t kMask[kSheetWidth * kSheetHeight];
extern const std::uint32_t kMainIcon[kIconSize * kIconSize];

}  // namespace brontal::assets::baked
