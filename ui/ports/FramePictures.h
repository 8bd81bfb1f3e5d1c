#pragma once
// The clock window's four picture holders: the sprite sheet, its mask and the
// dial from the built-in pictures, and the back buffer the frame is made in.
#include <QImage>
#include <cstdint>

#include "assets/Pictures.h"
#include "ui/ports/QImageSurface.h"

namespace brontal {

// The picture as an image over its static pixels, with its transparency.
QImage ToImage(const assets::Picture& picture);
// The same for an opaque picture, as an opaque RGB32 image: the surfaces
// take it as it is and read the compiled-in pixels, with no copy of their own.
QImage ToOpaqueImage(const assets::Picture& picture);

struct FramePictures {
    QImageSurface Image1{ToOpaqueImage(assets::Sheet())};
    QImageSurface Image2{ToOpaqueImage(assets::Mask())};
    QImageSurface Image3{ToOpaqueImage(assets::Dial())};
    QImageSurface Image4{140, 140};
};

// The figure of a character alone, as the frame stamps it from the sheet
// through its mask: its own pixels where the mask is black, transparent
// everywhere else, centred in a square (56 x 56) so that a notification
// server that fits it into a square box keeps its shape. A null image for an
// index outside the roster, which has no figure.
QImage FigurePicture(const FramePictures& pictures, std::int32_t chara);

}  // namespace brontal
