#include "ProgramIcon.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include "assets/Pictures.h"
#include "ui/ports/FramePictures.h"

namespace brontal {

QIcon ProgramIcon() {
    // Once the application holds the icon made here, a copy of it shares its
    // pictures (some 90 kB) rather than reading them again.
    static qint64 made = 0;
    if (QIcon held = QGuiApplication::windowIcon(); made != 0 && held.cacheKey() == made) return held;
    QIcon icon(QPixmap::fromImage(ToImage(assets::MainIcon())));
    for (const int size : {48, 64, 128}) {
        // Named as PNG and not guessed: guessing asks every image format
        // plugin on the system, and loads them all, for a file Qt reads itself.
        QImageReader reader(QStringLiteral(":/icons/brontal-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    made = icon.cacheKey();
    return icon;
}

}  // namespace brontal
