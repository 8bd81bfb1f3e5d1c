#pragma once
// A font `zoom` times the size of the given one, in the unit it is set in:
// the zoomed clock's menu, dialogs and boxes draw their texts in it.
#include <QFont>

namespace brontal {

inline QFont ZoomedFont(QFont font, int zoom) {
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * zoom);
    else
        font.setPointSizeF(font.pointSizeF() * zoom);
    return font;
}

}  // namespace brontal
