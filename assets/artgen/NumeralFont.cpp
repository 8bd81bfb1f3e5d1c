/*
 * Loads the font file on the first call and builds a fresh QFont from its family on each one; a
 * QGuiApplication must exist by then.
 */
#include "NumeralFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace artgen {

QFont NumeralFont(int pixelSize) {
    static const QString family = [] {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            std::fprintf(stderr, "artgen: cannot load %s (install fonts-dejavu-core)\n", path);
            std::exit(1);
        }
        return families.front();
    }();
    QFont font(family);
    // Pixels rather than points, so the size does not depend on the screen's resolution.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Keeps Qt from taking missing glyphs from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

}  // namespace artgen
