#include "ProgramIcon.h"

#include <QPixmap>

#include "assets/Pictures.h"
#include "ui/ports/FramePictures.h"

namespace brontal {

QIcon ProgramIcon() {
    QIcon icon(QPixmap::fromImage(ToImage(assets::MainIcon())));
    for (const int size : {48, 64, 128}) icon.addPixmap(QPixmap(QStringLiteral(":/icons/brontal-%1.png").arg(size)));
    return icon;
}

}  // namespace brontal
