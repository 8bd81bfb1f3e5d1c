#include "QtWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "ui/xcb/XcbWindowMove.h"

namespace brontal {
namespace {

// More unanswered moves than this mean the window system has stopped
// answering (a window manager that refuses moves): Qt's word counts again.
constexpr std::size_t kMostUnreported = 40;
// Qt hears one report of our moves in this many, so its idea of the place
// (which screen the window is on, say) is never far behind.
constexpr int kReportsKeptInARow = 19;

}  // namespace

QtWindowPlacement::QtWindowPlacement(QWidget& window) : window_(window) {}
QtWindowPlacement::~QtWindowPlacement() = default;

Point QtWindowPlacement::position() {
    if (!unreported_.empty()) return unreported_.back();
    if (kept_) return *kept_;
    return {window_.x(), window_.y()};
}

void QtWindowPlacement::moveTo(Point topLeft) {
    // Before the window is shown, Qt places it itself when it maps it.
    const QWindow* native = window_.windowHandle();
    if (window_.isVisible() && native != nullptr && unreported_.size() < kMostUnreported &&
        XcbMoveWindow(native->winId(), topLeft.x, topLeft.y)) {
        if (!reports_)
            reports_ = std::make_unique<XcbMoveReports>([this](WId w, int x, int y) { return keepFromQt(w, x, y); });
        unreported_.push_back(topLeft);
        return;
    }
    unreported_.clear();
    kept_.reset();
    window_.move(topLeft.x, topLeft.y);
}

bool QtWindowPlacement::keepFromQt(WId window, int x, int y) {
    const QWindow* native = window_.windowHandle();
    if (native == nullptr || native->winId() != window) return false;
    const auto answered = std::find(unreported_.begin(), unreported_.end(), Point{x, y});
    if (answered == unreported_.end()) return false;
    if (keptSinceQtHeard_ >= kReportsKeptInARow) return false;  // windowMoved() takes it
    ++keptSinceQtHeard_;
    unreported_.erase(unreported_.begin(), answered + 1);
    kept_ = Point{x, y};
    return true;
}

void QtWindowPlacement::windowMoved(const QPoint& at) {
    keptSinceQtHeard_ = 0;
    kept_.reset();
    const auto answered = std::find(unreported_.begin(), unreported_.end(), Point{at.x(), at.y()});
    if (answered == unreported_.end()) {
        unreported_.clear();
        return;
    }
    unreported_.erase(unreported_.begin(), answered + 1);
}

void QtWindowPlacement::settle() {
    if (unreported_.empty() && !kept_) return;
    const Point at = position();
    unreported_.clear();
    kept_.reset();
    window_.move(at.x, at.y);
}

Size QtWindowPlacement::primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect whole = screen->geometry();
    return {whole.width(), whole.height()};
}

std::span<const Rect> QtWindowPlacement::screens() {
    screens_.clear();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto add = [this](const QScreen* screen) {
        const QRect whole = screen->geometry();
        screens_.push_back({whole.x(), whole.y(), whole.width(), whole.height()});
    };
    if (primary != nullptr) add(primary);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) add(screen);
    return screens_;
}

}  // namespace brontal
