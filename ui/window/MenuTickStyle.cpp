#include "MenuTickStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace brontal {

void MenuTickStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (element == PE_IndicatorArrowRight || element == PE_IndicatorArrowLeft) {
        drawArrow(element, option, painter);
        return;
    }
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorMenuCheckMark) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (!option->state.testFlag(State_On)) return;
    const QRectF box = option->rect;
    const qreal side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPainterPath tick;
    tick.moveTo(r.left() + 0.18 * side, r.top() + 0.54 * side);
    tick.lineTo(r.left() + 0.42 * side, r.top() + 0.78 * side);
    tick.lineTo(r.left() + 0.84 * side, r.top() + 0.26 * side);
    const bool selected = option->state.testFlag(State_Selected);
    const QColor colour = option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, std::max<qreal>(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
    painter->restore();
}

int MenuTickStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuPanelWidth:
    case PM_MenuDesktopFrameWidth:
    case PM_MenuScrollerHeight:
    case PM_SubMenuOverlap:
    case PM_SmallIconSize:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_DefaultFrameWidth: return base * zoom_;
    default: return base;
    }
}

// A small solid triangle in the colour the item gives its text, pointing to
// where the submenu opens.
void MenuTickStyle::drawArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter) const {
    const QRectF box = option->rect;
    const qreal side = std::min<qreal>({8.0 * zoom_, box.width(), box.height()});
    if (side <= 0) return;
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const bool right = element == PE_IndicatorArrowRight;
    const qreal back = right ? r.left() + side * 0.25 : r.right() - side * 0.25;
    const qreal tip = right ? r.right() - side * 0.25 : r.left() + side * 0.25;
    const QPointF points[] = {{back, r.top()}, {tip, r.center().y()}, {back, r.bottom()}};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(QPalette::WindowText));
    painter->drawPolygon(points, 3);
    painter->restore();
}

}  // namespace brontal
