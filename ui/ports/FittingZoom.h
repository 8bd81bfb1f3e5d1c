#pragma once
// How large a zoomed menu or dialog can be drawn on its screen: as large as
// asked, or, where that would not fit the screen's available area, at the
// largest zoom that does.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace brontal {

// The largest zoom from 1 to `wanted` at which `sizeAtZoom1`, that many times
// larger, fits into `available`; 1 when none does.
int FittingZoom(int wanted, QSize sizeAtZoom1, QSize available);

// The available area (the screen without its panels) of the screen that
// holds `point`, else of the primary screen.
QRect AvailableAreaAt(QPoint point);

// The available area of the screen of `widget`'s window, else of the primary screen.
QRect AvailableAreaOf(const QWidget* widget);

// The frame that a window manager puts around a dialog, for the room a
// dialog needs before it has been shown: a title bar and thin borders.
inline constexpr QMargins kExpectedDialogFrame{4, 30, 4, 4};

}  // namespace brontal
