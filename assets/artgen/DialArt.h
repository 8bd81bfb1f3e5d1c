#pragma once
// The dial, drawn from its geometry: white corners, the blue ring with its
// highlight and dark streak, the shadow the ring casts on the face, the paper
// texture of the face and the four numerals.
#include <QImage>

namespace artgen {

// 140 x 140, opaque. Needs the numeral font (see NumeralFont.h).
QImage DrawDial();

}  // namespace artgen
