#pragma once
// The style of a zoomed dialog or error box: the sizes of indicators, frames, margins and
// icons that the style gives grow with the zoom, as the dialog's font and
// layout do, so that check boxes, arrows and frames keep their proportions.
#include <QProxyStyle>

class QWidget;

namespace brontal {

class ZoomStyle final : public QProxyStyle {
public:
    explicit ZoomStyle(int zoom) : zoom_(zoom) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // The spin arrows, which the style draws no larger than a few pixels:
    // solid triangles that many times larger.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Gives the style to the widget and to every widget inside it, which a
    // style set on the widget alone does not reach, and the zoomed font and
    // the style to the context menus that they open later, which are windows
    // of their own and take neither from the widget.
    void applyTo(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int zoom_;
};

}  // namespace brontal
