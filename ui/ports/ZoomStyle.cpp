/*
 * Scales a widget tree's style by a whole factor: a chosen set of pixel metrics is multiplied, and
 * the up and down indicator arrows are painted as triangles sized from the same factor. applyTo()
 * puts the style and an event filter on a widget and its present descendants. The filter then
 * catches menus polished later as children of those widgets and sends them through applyTo() too.
 */
#include "ZoomStyle.h"

#include <QApplication>
#include <QChildEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

#include "ui/ports/ZoomedFont.h"

namespace brontal {

int ZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_ButtonMargin:
    case PM_DefaultFrameWidth:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin:
    case PM_ButtonIconSize:
    case PM_SmallIconSize:
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
    case PM_LayoutHorizontalSpacing:
    // With zoom 2 a base of 13 becomes 26; a metric not listed here keeps the base style's value.
    case PM_LayoutVerticalSpacing: return base * zoom_;
    default: return base;
    }
}

void ZoomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const bool up = element == PE_IndicatorArrowUp;
    if ((!up && element != PE_IndicatorArrowDown) || option == nullptr) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A solid triangle, as wide as the style's arrow at zoom 1 times the zoom.
    const QRectF box = option->rect;
    // At zoom 2 a box 20 wide and 12 high gives min(14, 16) = 14 by min(7, 10) = 7; a box only 12
    // wide gives 8 by 4.
    const qreal width = std::min<qreal>(7.0 * zoom_, box.width() - 2.0 * zoom_);
    const qreal height = std::min<qreal>(width / 2, box.height() - zoom_);
    if (width <= 0 || height <= 0) return;
    const QPointF centre = box.center();
    // y grows downwards, so the tip of an up arrow has the smaller y.
    const qreal tip = up ? centre.y() - height / 2 : centre.y() + height / 2;
    const qreal back = up ? centre.y() + height / 2 : centre.y() - height / 2;
    const QPointF points[] = {{centre.x() - width / 2, back}, {centre.x(), tip}, {centre.x() + width / 2, back}};
    // The painter is the caller's, so its pen, brush and render hint are put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(
        option->state.testFlag(State_Enabled) ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter->drawPolygon(points, 3);
    painter->restore();
}

// setStyle() does not take ownership, so this object must outlive the widgets it is given to.
void ZoomStyle::applyTo(QWidget& widget) {
    widget.setStyle(this);
    widget.installEventFilter(this);
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        child->setStyle(this);
        child->installEventFilter(this);
    }
}

bool ZoomStyle::eventFilter(QObject* watched, QEvent* event) {
    // A menu is polished just before it first shows, when its actions are in.
    if (event->type() == QEvent::ChildPolished) {
        auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child());
        if (menu && menu->style() != this) {
            // Zooming starts from the application's menu font, not the menu's own, so the factor
            // is not applied twice.
            menu->setFont(ZoomedFont(QApplication::font(menu), zoom_));
            applyTo(*menu);
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

}  // namespace brontal
