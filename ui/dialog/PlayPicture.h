#pragma once
// The picture of the preview buttons, drawn here: a black triangle pointing
// right on 17 x 17 pixels at 8 bits per pixel. Every other pixel has the
// colour (192, 220, 192), the colour of the bottom-left pixel, which the
// button draws transparent.
#include <QImage>
#include <QPixmap>

namespace brontal {

QImage PlayPicture();

// A picture as a picture button draws it: every pixel of the colour of its
// bottom-left pixel is transparent.
QPixmap TransparentByBottomLeft(const QImage& picture);

// The picture as the buttons show it, enlarged by whole pixels under a zoom:
// crisp, as the clock's frame.
QPixmap ZoomedPlayPicture(int zoom);

}  // namespace brontal
