#pragma once
// The menu's check marks as plain ticks: a checked item shows a tick, an
// unchecked one shows nothing, where styles would draw a check box.
#include <QProxyStyle>

namespace brontal {

class MenuTickStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace brontal
