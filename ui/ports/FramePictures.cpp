#include "FramePictures.h"

#include <algorithm>

#include "clock/Roster.h"

namespace brontal {
namespace {

QImage Wrap(const assets::Picture& picture, QImage::Format format) {
    // A QImage over const data copies it before any write, so the static
    // pixels are never changed.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                  qsizetype{picture.width} * 4,
                  format);
}

}  // namespace

QImage ToImage(const assets::Picture& picture) { return Wrap(picture, QImage::Format_ARGB32); }

// 0xFFRRGGBB is the same word in ARGB32 and RGB32.
QImage ToOpaqueImage(const assets::Picture& picture) { return Wrap(picture, QImage::Format_RGB32); }

QImage FigurePicture(const FramePictures& pictures, std::int32_t chara) {
    const Character* found = FindCharacter(chara);
    if (found == nullptr) return {};
    const int side = std::max(kCellSize.width, kCellSize.height);
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const QImage& sheet = pictures.Image1.image();
    const QImage& mask = pictures.Image2.image();
    const int left = (side - kCellSize.width) / 2;
    const int top = (side - kCellSize.height) / 2;
    for (int y = 0; y < kCellSize.height; ++y) {
        const int row = found->cell.y + y;
        const auto* sheetRow = reinterpret_cast<const QRgb*>(sheet.constScanLine(row));
        const auto* maskRow = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(top + y)) + left;
        for (int x = 0; x < kCellSize.width; ++x) {
            // The frame ANDs the mask in and ORs the sheet on: a black mask
            // pixel is the figure's, a white one leaves the background.
            const int column = found->cell.x + x;
            if ((maskRow[column] & 0xFFFFFFu) == 0) out[x] = sheetRow[column] | 0xFF000000u;
        }
    }
    return picture;
}

}  // namespace brontal
