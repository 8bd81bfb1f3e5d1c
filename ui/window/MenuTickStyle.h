#pragma once
// The menu's check marks as plain ticks: a checked item shows a tick, an
// unchecked one shows nothing, where styles would draw a check box. Its
// arrows are drawn here too: the style keeps each arrow picture it draws,
// under a key that is new whenever a highlighted item recolours it, so the
// menu would leave a picture behind at every opening. Under a zoom the
// margins, frames and indicators of the menu grow with it, as its font does.
#include <QProxyStyle>

namespace brontal {

class MenuTickStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;

    void setZoom(int zoom) { zoom_ = zoom; }

private:
    void drawArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter) const;

    int zoom_ = 1;
};

}  // namespace brontal
