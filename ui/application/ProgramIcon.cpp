#include "ProgramIcon.h"

#include <QImageReader>
#include <QPixmap>

#include "assets/Pictures.h"
#include "ui/ports/FramePictures.h"

namespace brontal {

QIcon ProgramIcon() {
    QIcon icon(QPixmap::fromImage(ToImage(assets::MainIcon())));
    for (const int size : {48, 64, 128}) {
        // Named as PNG and not guessed: guessing asks every image format
        // plugin on the system, and loads them all, for a file Qt reads itself.
        QImageReader reader(QStringLiteral(":/icons/brontal-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace brontal
