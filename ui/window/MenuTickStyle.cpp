/*
 * A proxy style that draws the menu's ticks and submenu arrows itself and enlarges the menu's
 * measurements by zoom_. Other elements, metrics and sizes come unchanged from the base style.
 * Drawing and measuring share zoom_, so after it changes the widgets must be measured again, as
 * ClockMenu::setZoom has them do.
 */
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
    // An entry without a tick gets nothing at all, not even an empty box.
    if (!option->state.testFlag(State_On)) return;
    const QRectF box = option->rect;
    // The largest square that fits, centred, keeps the tick's proportions in an oblong box.
    const qreal side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPainterPath tick;
    // Three points as fractions of the side: down to the low corner, then up to the right. With a
    // side of 100 they are (18, 54), (42, 78) and (84, 26).
    tick.moveTo(r.left() + 0.18 * side, r.top() + 0.54 * side);
    tick.lineTo(r.left() + 0.42 * side, r.top() + 0.78 * side);
    tick.lineTo(r.left() + 0.84 * side, r.top() + 0.26 * side);
    const bool selected = option->state.testFlag(State_Selected);
    const QColor colour = option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the tick but never gets thinner than 1.5: a side of 14 gives 2, a side
    // of 7 gives 1.5.
    painter->setPen(QPen(colour, std::max<qreal>(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
    painter->restore();
}

// Only the metrics listed grow; a base of 4 at zoom 3 becomes 12. The rest keep the base style's
// value under a zoom.
int MenuTickStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuPanelWidth:
    case PM_MenuDesktopFrameWidth:
    case PM_MenuScrollerHeight:
    case PM_SubMenuOverlap:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_DefaultFrameWidth: return base * zoom_;
    default: return base;
    }
}

// Under a zoom an item's text is measured in the zoomed font; the room the
// style gives around it (margins, the check column, a separator's height)
// grows here too. The style draws the check column about 0.79 of the item's
// height wide: the item is at least that much wider than its text.
QSize MenuTickStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                      const QWidget* widget) const {
    const QSize base = QProxyStyle::sizeFromContents(type, option, contents, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // The cast gives null for an option of another type, which leaves the base size as it is.
    if (type != CT_MenuItem || zoom_ == 1 || item == nullptr) return base;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) return {base.width(), base.height() * zoom_};
    // Only the surplus over the contents is multiplied: contents of 100 x 60 in a base of 130 x 64
    // give 160 x 68 at zoom 2.
    QSize size(contents.width() + (base.width() - contents.width()) * zoom_,
               contents.height() + (base.height() - contents.height()) * zoom_);
    const int measured = std::max(item->maxIconWidth, 20) * zoom_;
    const int drawn = std::max(static_cast<int>(size.height() * 0.79), std::max(item->maxIconWidth, 21));
    // Adds what the drawn check column takes beyond the measured one. At height 68, zoom 2 and no
    // icon wider than 20, 53 are drawn and 40 measured, so the item grows by 13.
    size.rwidth() += std::max(0, drawn - measured);
    return size;
}

// A small solid triangle in the colour the item gives its text, pointing to
// where the submenu opens.
void MenuTickStyle::drawArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter) const {
    const QRectF box = option->rect;
    // Eight pixels times the zoom, capped by the box: at zoom 2 a box of 20 x 12 gives 12.
    const qreal side = std::min<qreal>({8.0 * zoom_, box.width(), box.height()});
    if (side <= 0) return;
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const bool right = element == PE_IndicatorArrowRight;
    // The triangle is half as deep as it is tall, and the left arrow mirrors the right one. With a
    // side of 12, a right arrow runs from 3 to 9 across the square.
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
