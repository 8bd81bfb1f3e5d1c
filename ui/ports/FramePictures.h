#pragma once
// The clock window's four picture holders: the sprite sheet, its mask and the
// dial from the built-in pictures, and the back buffer the frame is made in.
#include <QImage>

#include "assets/Pictures.h"
#include "ui/ports/QImageSurface.h"

namespace brontal {

QImage ToImage(const assets::Picture& picture);

struct FramePictures {
    QImageSurface Image1{ToImage(assets::Sheet())};
    QImageSurface Image2{ToImage(assets::Mask())};
    QImageSurface Image3{ToImage(assets::Dial())};
    QImageSurface Image4{140, 140};
};

}  // namespace brontal
