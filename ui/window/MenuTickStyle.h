#pragma once
// The menu's check marks as plain ticks: a checked item shows a tick, an
// unchecked one shows nothing, where styles would draw a check box. Its
// arrows are drawn here too: the style keeps each arrow picture it draws,
// under a key that is new whenever a highlighted item recolours it, so the
// menu would leave a picture behind at every opening.
#include <QProxyStyle>

namespace brontal {

class MenuTickStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    static void drawArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter);
};

}  // namespace brontal
