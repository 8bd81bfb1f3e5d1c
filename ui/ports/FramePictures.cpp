#include "FramePictures.h"

namespace brontal {
namespace {

QImage Wrap(const assets::Picture& picture, QImage::Format format) {
    // A QImage over const data copies it before any write, so the static
    // pixels are never changed.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height, picture.width * 4,
                  format);
}

}  // namespace

QImage ToImage(const assets::Picture& picture) { return Wrap(picture, QImage::Format_ARGB32); }

// 0xFFRRGGBB is the same word in ARGB32 and RGB32.
QImage ToOpaqueImage(const assets::Picture& picture) { return Wrap(picture, QImage::Format_RGB32); }

}  // namespace brontal
