#include "FittingZoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brontal {

int FittingZoom(int wanted, QSize sizeAtZoom1, QSize available) {
    for (int zoom = wanted; zoom > 1; --zoom) {
        const QSize zoomed = sizeAtZoom1 * zoom;
        if (zoomed.width() <= available.width() && zoomed.height() <= available.height()) return zoom;
    }
    return 1;
}

namespace {

QRect PrimaryArea() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}

}  // namespace

QRect AvailableAreaAt(QPoint point) {
    if (const QScreen* screen = QGuiApplication::screenAt(point)) return screen->availableGeometry();
    return PrimaryArea();
}

QRect AvailableAreaOf(const QWidget* widget) {
    if (widget)
        if (const QScreen* screen = widget->window()->screen()) return screen->availableGeometry();
    return PrimaryArea();
}

}  // namespace brontal
