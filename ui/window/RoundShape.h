#pragma once
// The clock window's round shape: the ellipse inscribed in the window's
// rectangle, as whole pixels. A pixel belongs to the shape when its centre
// lies inside the ellipse, the same rule the dial's art is drawn by, so every
// pixel the shape lets through is ring or face and no corner of the dial
// shows. (Qt's own elliptic region is built from a polygon that sits about
// half a pixel off that circle and lets the dial's white corners through at
// the lower right.)
#include <QRegion>

namespace brontal {

QRegion InscribedEllipse(int width, int height);

// The shape of a window that shows the frame enlarged `zoom` times: the
// frame's ellipse with each pixel `zoom` x `zoom` screen pixels, so that it
// lets through exactly the enlarged pixels of ring and face.
QRegion EnlargedEllipse(int frameWidth, int frameHeight, int zoom);

}  // namespace brontal
