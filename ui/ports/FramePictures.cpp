#include "FramePictures.h"

namespace brontal {

QImage ToImage(const assets::Picture& picture) {
    // The data is static, so the image can wrap it without a copy; the
    // surfaces convert it to their own opaque RGB32 copy.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height, picture.width * 4,
                  QImage::Format_ARGB32);
}

}  // namespace brontal
