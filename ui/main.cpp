// Brontal: a small round desktop clock. For now a plain window that shows the
// composed frame once a second.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "FramePictures.h"
#include "LocaleFormats.h"
#include "SystemServices.h"
#include "clock/ComposeFrame.h"

namespace {

class FrameWindow final : public QWidget, public brontal::Surface {
public:
    FrameWindow() {
        setFixedSize(brontal::kClientWidth, brontal::kClientHeight);
        pictures_.Image4.setFont(brontal::FrameFont(logicalDpiY()));
        brontal::InitialiseClockState(state_, width(), height(), clock_.now().second);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(50);
    }

private:
    void tick() {
        const auto now = clock_.now();
        if (now.second == state_.ShownSecond) return;
        state_.ShownSecond = now.second;
        brontal::FrameSurfaces s{pictures_.Image1, pictures_.Image2, pictures_.Image3, pictures_.Image4, *this};
        brontal::ComposeFrame(state_, s, formats_, now);
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, frame_); }

    // The window as the target of the presenting copy.
    void copyFrom(const Surface& source, brontal::Rect, brontal::Point) override {
        frame_ = static_cast<const brontal::QImageSurface&>(source).image().copy();
        update();
    }
    void andFrom(const Surface&, brontal::Rect, brontal::Point) override {}
    void orFrom(const Surface&, brontal::Rect, brontal::Point) override {}
    void setPen(brontal::Colour, int) override {}
    void moveTo(brontal::Point) override {}
    void lineTo(brontal::Point) override {}
    void setTextColour(brontal::Colour) override {}
    void setTextBackgroundTransparent() override {}
    void setFontBold() override {}
    int textWidth(const std::string&) override { return 0; }
    void drawText(brontal::Point, const std::string&) override {}

    brontal::ClockState state_;
    brontal::FramePictures pictures_;
    brontal::LocaleFormats formats_;
    brontal::SystemClock clock_;
    QImage frame_;
    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FrameWindow window;
    window.show();
    return app.exec();
}
