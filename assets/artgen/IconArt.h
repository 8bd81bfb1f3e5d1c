#pragma once
// The icon: a small clock in the dial's style. One design, described in a
// 32-unit square, drawn at each size on its own pixel grid.
#include <QImage>

namespace artgen {

// 32 x 32 in the 16 colours of the VGA palette, fully transparent outside.
QImage DrawMainIcon();

// The same design at a desktop size (48, 64, 128), smoothed, with alpha.
QImage DrawDesktopIcon(int size);

}  // namespace artgen
