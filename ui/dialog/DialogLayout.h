#pragma once
// The dialog's positions are designed for a text height of 12 pixels. A face
// whose lines are taller stretches every top and bottom edge by the same
// ratio, so rows keep their spacing and no text is cut; widths stay, since
// the full-width characters of these faces are as wide as the designed ones.
// A zoomed dialog takes every position `zoom` times, for a text height
// `zoom` times the designed one.
#include <QFont>
#include <QRect>

class QDialog;
class QString;
class QWidget;

namespace brontal {

inline constexpr int kDesignedLineHeight = 12;

QRect GrownRect(const QRect& designed, int lineHeight, int zoom = 1);

// The dialog's face: the clock's Gothic face rule at a character height of
// 12 pixels, times the zoom.
QFont DialogFont(int zoom = 1);

// The zoom to draw a dialog of the designed client area at: `wanted`, or the
// largest zoom at which it fits, with a window manager's frame, into the
// available area of the screen of `parent` (of the primary screen without one).
int FittingDialogZoom(int wanted, const QRect& designedClient, const QWidget* parent);

// What every dialog of the clock's is: named for its tests, its caption, a
// title bar with only a close button, and the dialog's face at its zoom.
void SetUpDialog(QDialog& dialog, const QString& name, const QString& caption, int zoom);

}  // namespace brontal
