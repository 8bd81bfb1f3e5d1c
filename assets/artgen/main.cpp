// Writes the generated pictures into the assets folder:
//   brontal-artgen <assets-dir>
// generated/dial.xpm and generated/mainicon.xpm are compiled into the clock;
// icons/brontal-<size>.png are for the desktop entry, one for each size of the
// hicolor theme, and those of 48, 64 and 128 pixels are the program's window
// icon too, as Qt resources. The output depends only on this program and the numeral font.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QTextStream>
#include <array>
#include <cstdio>

#include "DialArt.h"
#include "IconArt.h"
#include "XpmWriter.h"

namespace {

using artgen::DrawDesktopIcon;
using artgen::DrawDial;
using artgen::DrawMainIcon;

constexpr std::array<int, 3> kDesktopSizes{48, 64, 128};
// The other sizes of the hicolor icon theme, for the desktop only.
constexpr std::array<int, 9> kThemeOnlySizes{16, 22, 24, 36, 72, 96, 192, 256, 512};

bool WriteText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    file.write(text.toUtf8());
    return true;
}

bool WritePng(const QString& path, const QImage& image) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: brontal-artgen <assets-dir>\n");
        return 2;
    }
    const QDir assets(args[1]);
    if (!assets.mkpath("generated") || !assets.mkpath("icons")) {
        std::fprintf(stderr, "artgen: cannot make the folders in %s\n", qPrintable(args[1]));
        return 1;
    }

    const QString note = QStringLiteral("Written by brontal-artgen (assets/artgen/%1); do not edit.");
    const QImage mainIcon = DrawMainIcon();
    std::array<QImage, kDesktopSizes.size()> desktop;
    for (std::size_t i = 0; i < desktop.size(); ++i) desktop[i] = DrawDesktopIcon(kDesktopSizes[i]);

    bool ok = WriteText(assets.filePath("generated/dial.xpm"),
                        artgen::XpmText(DrawDial(), "dial_xpm", note.arg("DialArt.cpp")));
    ok = WriteText(assets.filePath("generated/mainicon.xpm"),
                   artgen::XpmText(mainIcon, "mainicon_xpm", note.arg("IconArt.cpp"))) &&
         ok;
    ok = WritePng(assets.filePath("icons/brontal-32.png"), mainIcon) && ok;
    for (std::size_t i = 0; i < desktop.size(); ++i)
        ok = WritePng(assets.filePath(QStringLiteral("icons/brontal-%1.png").arg(kDesktopSizes[i])), desktop[i]) && ok;
    for (int size : kThemeOnlySizes)
        ok = WritePng(assets.filePath(QStringLiteral("icons/brontal-%1.png").arg(size)), DrawDesktopIcon(size)) && ok;
    return ok ? 0 : 1;
}
