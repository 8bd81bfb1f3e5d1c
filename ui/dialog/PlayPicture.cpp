#include "PlayPicture.h"

#include <array>

namespace brontal {

namespace {

constexpr int kSide = 17;
constexpr int kFirstRow = 3;
constexpr int kFirstColumn = 3;
// The triangle's row lengths from its top row down; the longest row is its tip.
constexpr std::array<int, 11> kRowLengths{2, 4, 6, 8, 10, 11, 10, 8, 6, 4, 2};

}  // namespace

QImage PlayPicture() {
    QImage picture(kSide, kSide, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(192, 220, 192), qRgb(0, 0, 0)});
    picture.fill(0);
    // The longest row, index 5, fills columns 3 to 13 of picture row 8, the middle one of 17.
    for (int row = 0; row < static_cast<int>(kRowLengths.size()); ++row)
        for (int x = 0; x < kRowLengths[row]; ++x) picture.setPixel(kFirstColumn + x, kFirstRow + row, 1);
    return picture;
}

QPixmap TransparentByBottomLeft(const QImage& picture) {
    // Converted first, because setPixel on an indexed picture takes a table index and not a
    // colour.
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = argb.pixel(0, argb.height() - 1);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixel(x, y) == transparent) argb.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(argb);
}

QPixmap ZoomedPlayPicture(int zoom) {
    const QImage picture = PlayPicture();
    return TransparentByBottomLeft(
        zoom == 1 ? picture : picture.scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace brontal
