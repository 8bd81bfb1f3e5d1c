/*
 * Answers the engine's questions about place by asking the window and Qt anew on each call, so a
 * moved window or changed screen needs no update here.
 */
#include "QtWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brontal {

Point QtWindowPlacement::position() { return {window_.x(), window_.y()}; }

void QtWindowPlacement::moveTo(Point topLeft) { window_.move(topLeft.x, topLeft.y); }

Size QtWindowPlacement::primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size is the default one.
    if (screen == nullptr) return {};
    const QRect whole = screen->geometry();
    return {whole.width(), whole.height()};
}

std::span<const Rect> QtWindowPlacement::screens() {
    // The returned span points into screens_, so it holds only until the next call.
    screens_.clear();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto add = [this](const QScreen* screen) {
        const QRect whole = screen->geometry();
        screens_.push_back({whole.x(), whole.y(), whole.width(), whole.height()});
    };
    // The primary screen comes first, and the loop skips it so that it isn't listed twice.
    if (primary != nullptr) add(primary);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) add(screen);
    return screens_;
}

}  // namespace brontal
