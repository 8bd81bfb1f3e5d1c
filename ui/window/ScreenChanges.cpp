#include "ScreenChanges.h"

#include <QGuiApplication>
#include <QScreen>

namespace brontal {

ScreenChanges::ScreenChanges(std::function<void()> changed) : changed_(std::move(changed)) {
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        changed_();
    });
    // Sent while the screen still counts among the screens: the check waits
    // until it has gone.
    connect(
        qGuiApp, &QGuiApplication::screenRemoved, this, [this] { changed_(); }, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { changed_(); });
}

void ScreenChanges::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { changed_(); });
}

}  // namespace brontal
