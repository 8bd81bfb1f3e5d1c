#include "GroupFrame.h"

#include <qdrawutil.h>
#include <QPainter>

namespace brontal {

GroupFrame::GroupFrame(QWidget* parent) : QGroupBox(parent) {}

void GroupFrame::paintEvent(QPaintEvent*) {
    // An etched line and no fill, so the switch on the edge, painted in the
    // window's colour, blends with the inside of the frame.
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, fontMetrics().height() / 2 - lineWidth_, 0, 0);
    qDrawShadeRect(&painter, frame, palette(), true, lineWidth_, 0);
}

}  // namespace brontal
