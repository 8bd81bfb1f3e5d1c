#pragma once
// The numeral face: DejaVu Serif Bold, loaded from its file so that no other
// installed font can stand in for it.
#include <QFont>

namespace artgen {

inline constexpr int kNumeralPixelSize = 29;   // digits about 21 pixels high
inline constexpr int kNumeralThreshold = 128;  // coverage at which a pixel is ink

// Exits with a message when the font file is missing.
QFont NumeralFont(int pixelSize);

}  // namespace artgen
