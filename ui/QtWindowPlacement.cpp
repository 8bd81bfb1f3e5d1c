#include "QtWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brontal {

Point QtWindowPlacement::position() { return {window_.x(), window_.y()}; }

void QtWindowPlacement::moveTo(Point topLeft) { window_.move(topLeft.x, topLeft.y); }

Size QtWindowPlacement::primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect whole = screen->geometry();
    return {whole.width(), whole.height()};
}

}  // namespace brontal
