#include "DialogLayout.h"

#include <cmath>

#include "ui/ports/QImageSurface.h"

namespace brontal {

namespace {

int Stretched(int y, int lineHeight) {
    return static_cast<int>(std::lround(static_cast<double>(y) * lineHeight / kDesignedLineHeight));
}

}  // namespace

QRect GrownRect(const QRect& designed, int lineHeight) {
    if (lineHeight <= kDesignedLineHeight) return designed;
    const int top = Stretched(designed.top(), lineHeight);
    const int bottom = Stretched(designed.top() + designed.height(), lineHeight);
    return {designed.left(), top, designed.width(), bottom - top};
}

QFont DialogFont() {
    QFont font = FrameFont(96.0);
    font.setPixelSize(kDesignedLineHeight);
    return font;
}

}  // namespace brontal
