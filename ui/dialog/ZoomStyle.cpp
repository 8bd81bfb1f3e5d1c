/*
 * Multiplies chosen pixel sizes of the underlying style, such as those of frames, check boxes and
 * scroll bars, by the zoom: 13 at zoom 2 gives 26. Metrics not listed pass unchanged.
 */
#include "ZoomStyle.h"

#include <QWidget>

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
    case PM_LayoutVerticalSpacing: return base * zoom_;
    default: return base;
    }
}

// A widget's style does not pass to its children, so each descendant is given it; widgets added
// later are not covered.
void ZoomStyle::applyTo(QWidget& widget) {
    widget.setStyle(this);
    for (QWidget* child : widget.findChildren<QWidget*>()) child->setStyle(this);
}

}  // namespace brontal
