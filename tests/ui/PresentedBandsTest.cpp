// The running clock's frames on the Qt surfaces, composed in bands of the
// rows that changed, shown by the presenter under every zoom: what it keeps
// and what it shows equal the whole frame of the same second, composed anew
// and enlarged. Real pictures, real lines and the frame font's real glyphs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>
#include <random>

#include "clock/ClockEngine.h"
#include "tests/support/EngineOver.h"
#include "tests/support/StyledFormats.h"
#include "ui/ports/FramePictures.h"
#include "ui/window/FramePresenter.h"

namespace brontal {
namespace {

// A window that notes where it was painted; the presenter, not the
// window, decides what that is.
class PaintedRegion : public QWidget {
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

// The program's own pictures and presenter on a widget, and the same
// pictures for whole frames.
struct PresentedPictures {
    PaintedRegion widget;
    FramePictures pictures;
    FramePresenter presenter{widget, pictures.Image3.image()};
    FrameSurfaces surfaces{pictures.Image1, pictures.Image2, pictures.Image3, pictures.Image4, presenter};
    FramePictures wholePictures;
    KeptFrame wholeWindow{140, 140};
    FrameSurfaces whole{wholePictures.Image1, wholePictures.Image2, wholePictures.Image3, wholePictures.Image4,
                        wholeWindow};
    QImage wholeShown;
};

struct PresentedRig : PresentedPictures, test::EngineOver {
    int frames = 0;

    explicit PresentedRig(double dotsPerInch) : test::EngineOver(surfaces) {
        pictures.Image4.setFont(FrameFont(dotsPerInch));
        wholePictures.Image4.setFont(FrameFont(dotsPerInch));
        widget.resize(140, 140);
        widget.show();
        // Only an exposed window paints.
        while (!widget.windowHandle()->isExposed()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    void setZoom(int zoom) {
        presenter.setZoom(zoom);
        widget.resize(140 * zoom, 140 * zoom);
    }

    // One tick; where it drew a frame, the presenter keeps and shows the
    // whole frame of that second, and the window was painted wherever it
    // shows another pixel than before.
    void tickAt(const LocalTime& t) {
        clock.time = t;
        const std::size_t drawn = charaFile.written.size();
        const QImage before = presenter.shown().copy();
        widget.painted = QRegion();
        engine.Tick();
        if (charaFile.written.size() == drawn) return;
        const QImage& shown = presenter.shown();
        if (before.size() == shown.size()) {
            for (int y = 0; y < shown.height(); ++y) {
                const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                const auto* is = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    if (was[x] != is[x] && !widget.painted.contains(QPoint(x, y)))
                        FAIL() << "(" << x << ", " << y << ") changed unpainted under zoom " << presenter.zoom();
            }
        }
        ComposeFrame(state, whole, formats, t);
        ASSERT_EQ(presenter.frame(), wholeWindow.image()) << "the kept frame";
        ++frames;
        const int zoom = presenter.zoom();
        if (zoom == 1) return;
        Enlarge(wholeWindow.image(), zoom, wholeShown, RowBands::Whole(140));
        ASSERT_EQ(presenter.shown(), wholeShown) << "the frame enlarged " << zoom << " times";
    }
};

LocalTime At(int secondOfDay, int day) {
    LocalTime t;
    t.year = 2026;
    t.month = 12;
    t.day = day;
    t.hour = static_cast<std::uint16_t>(secondOfDay / 3600 % 24);
    t.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    t.second = static_cast<std::uint16_t>(secondOfDay % 60);
    return t;
}

// Seconds one after another with jumps, repaints, changes of the texts'
// style (the locale's strings), of the figure and of what is shown, under
// each zoom in turn and back. At 96 dots per inch the frame font's glyphs
// are bitmaps; at 144 they are smoothed, and a glyph drawn twice shows.
class PresentedBands : public testing::TestWithParam<double> {};

TEST_P(PresentedBands, EveryZoomShowsTheWholeFrameOfEachSecond) {
    PresentedRig rig(GetParam());
    std::mt19937 chance(26);
    auto percent = [&chance](int p) { return static_cast<int>(chance() % 100) < p; };
    int second = 10 * 3600 + 8 * 60 + 30, day = 26;
    for (int step = 0; step < 2400; ++step) {
        if (step % 300 == 0) rig.setZoom(1 + step / 300 % 4);
        second += percent(80) ? 1 : static_cast<int>(chance() % 5000);
        if (percent(3)) rig.engine.Repaint();
        if (percent(3)) rig.state.CharaInFront ^= 1;
        if (percent(3)) rig.state.ShowDigital ^= 1;
        if (percent(3)) rig.state.ShowDate ^= 1;
        if (percent(2)) rig.formats.style++;
        if (percent(2)) rig.state.Chara = static_cast<int>(chance() % 13);
        if (percent(1)) day = day % 28 + 1;
        rig.tickAt(At(second, day));
        if (testing::Test::HasFatalFailure()) FAIL() << "at step " << step;
    }
    EXPECT_GT(rig.frames, 1500);
}

INSTANTIATE_TEST_SUITE_P(FrameFont, PresentedBands, testing::Values(96.0, 144.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<int>(info.param)) + "dpi";
                         });

}  // namespace
}  // namespace brontal
