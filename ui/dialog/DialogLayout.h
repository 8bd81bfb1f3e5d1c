#pragma once
// The dialog's positions are designed for a text height of 12 pixels. A face
// whose lines are taller stretches every top and bottom edge by the same
// ratio, so rows keep their spacing and no text is cut; widths stay, since
// the full-width characters of these faces are as wide as the designed ones.
// A zoomed dialog takes every position `zoom` times, for a text height
// `zoom` times the designed one.
#include <QFont>
#include <QRect>

namespace brontal {

inline constexpr int kDesignedLineHeight = 12;

QRect GrownRect(const QRect& designed, int lineHeight, int zoom = 1);

// The dialog's face: the clock's Gothic face rule at a character height of
// 12 pixels, times the zoom.
QFont DialogFont(int zoom = 1);

}  // namespace brontal
