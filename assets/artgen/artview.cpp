// Renders the compiled pictures to PNG so that they can be looked at:
//   brontal-artview sheet --scale N --out FILE.png
//       the 13 figures as they stand on the dial, on the sheet and on the mask
//   brontal-artview dial --scale N --out FILE.png
// Whole frames come from tools/render-frame.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>

#include "assets/Pictures.h"
#include "clock/Roster.h"

namespace {

// Picture pixels and Format_ARGB32 share the 0xAARRGGBB layout, so values are copied unchanged.
QImage ToImage(const brontal::assets::Picture& p) {
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) image.setPixel(x, y, p.pixels[y * p.width + x]);
    return image;
}

// The fast transformation does not blend: at scale 3 each pixel becomes a plain 3 x 3 block.
QImage Scaled(const QImage& image, int scale) {
    return image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// One column per roster entry, in three rows: the figure composed on the dial, its sheet cell, and
// its mask cell. A gap surrounds each cell.
QImage SheetView() {
    const QImage dial = ToImage(brontal::assets::Dial());
    const QImage sheet = ToImage(brontal::assets::Sheet());
    const QImage mask = ToImage(brontal::assets::Mask());
    constexpr int kGap = 4;
    const int w = brontal::kCellSize.width;
    const int h = brontal::kCellSize.height;
    QImage out(kGap + 13 * (w + kGap), kGap + 3 * (h + kGap), QImage::Format_RGB32);
    out.fill(QColor(96, 96, 96));
    for (int i = 0; i < 13; ++i) {
        const brontal::Point cell = brontal::kRoster[static_cast<std::size_t>(i)].cell;
        const int ox = kGap + i * (w + kGap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb s = sheet.pixel(cell.x + x, cell.y + y);
                const QRgb m = mask.pixel(cell.x + x, cell.y + y);
                // The white mask keeps the dial pixel and the sheet's black adds nothing, so
                // 0xFFD4C0AD stays as it is. Inside a figure the black mask clears the dial to
                // 0xFF000000 and the OR puts in the figure's colour. Each figure is shown at the
                // same dial position, with its cell's top left at (54, 42).
                out.setPixel(ox + x, kGap + y, (dial.pixel(54 + x, 42 + y) & m) | s);
                out.setPixel(ox + x, 2 * kGap + h + y, s);
                out.setPixel(ox + x, 3 * kGap + 2 * h + y, m);
            }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed;
    // offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The value is the argument after the first match of the name. A name given last, with nothing
    // after it, yields the fallback.
    const auto option = [&](const QString& name, const QString& fallback = {}) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString mode = args.value(1);
    const int scale = option("--scale", "1").toInt();
    const QString out = option("--out");
    // toInt gives 0 for text that is not a number, so "--scale abc" ends here as well.
    if (out.isEmpty() || scale < 1) {
        std::fprintf(stderr, "usage: brontal-artview sheet|dial --scale N --out FILE.png\n");
        return 2;
    }
    QImage image;
    if (mode == "sheet") {
        image = SheetView();
    } else if (mode == "dial") {
        image = ToImage(brontal::assets::Dial());
    } else {
        std::fprintf(stderr, "artview: unknown mode\n");
        return 2;
    }
    // Exit code 1 means the file could not be written; 2 is for a wrong command line.
    if (!Scaled(image, scale).save(out, "PNG")) {
        std::fprintf(stderr, "artview: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
