#include "DialogLayout.h"

#include <QDialog>
#include <QFontMetrics>
#include <cmath>

#include "ui/ports/FittingZoom.h"
#include "ui/ports/QImageSurface.h"

namespace brontal {

namespace {

int Stretched(int y, int lineHeight, int designedHeight) {
    return static_cast<int>(std::lround(static_cast<double>(y) * lineHeight / designedHeight));
}

}  // namespace

QRect GrownRect(const QRect& designed, int lineHeight, int zoom) {
    const QRect zoomed(designed.topLeft() * zoom, designed.size() * zoom);
    const int designedHeight = kDesignedLineHeight * zoom;
    if (lineHeight <= designedHeight) return zoomed;
    const int top = Stretched(zoomed.top(), lineHeight, designedHeight);
    // The bottom edge is stretched rather than the height, so touching rows still touch after
    // rounding: at line height 15, top 10 and height 11 give edges 13 and 26.
    const int bottom = Stretched(zoomed.top() + zoomed.height(), lineHeight, designedHeight);
    return {zoomed.left(), top, zoomed.width(), bottom - top};
}

QFont DialogFont(int zoom) {
    QFont font = FrameFont(96.0);
    font.setPixelSize(kDesignedLineHeight * zoom);
    return font;
}

// Each zoom measured with its own font, whose lines need not be exactly that
// many times as tall.
int FittingDialogZoom(int wanted, const QRect& designedClient, const QWidget* parent) {
    const QSize room = AvailableAreaOf(parent).size().shrunkBy(kExpectedDialogFrame);
    for (int zoom = wanted; zoom > 1; --zoom) {
        const QSize size = GrownRect(designedClient, QFontMetrics(DialogFont(zoom)).height(), zoom).size();
        if (size.width() <= room.width() && size.height() <= room.height()) return zoom;
    }
    return 1;
}

void SetUpDialog(QDialog& dialog, const QString& name, const QString& caption, int zoom) {
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setFont(DialogFont(zoom));
}

}  // namespace brontal
