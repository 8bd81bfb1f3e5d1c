// The ringing clock over fakes: its window held above the others from every
// mode and given back its mode, its face drawn in the ringing look while the
// composed frames stay as they are, and the plain frame again after the ring.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWindow>
#include <set>

#include "WindowRig.h"
#include "ui/window/FramePresenter.h"

namespace brontal {
namespace {

using test::Settle;
using test::WindowRig;

// A rig whose alarm rings at 10:21:00, the clock standing at 10:20:59.
struct RingingRig : WindowRig {
    explicit RingingRig(const std::string& settings = "", std::optional<int> zoom = std::nullopt) : WindowRig(zoom) {
        writeSettings("Alam=1\nHoure=10\nMin=21\n" + settings);
        create();
        form.show();
        Settle();
        clock.set(10, 20, 59);
        form.engine().Tick();
    }
    void ring() {
        clock.set(10, 21, 0);
        form.engine().Tick();
        ASSERT_TRUE(form.engine().Ringing());
    }
    RingingLook& look() { return parts.ringingLook(); }
};

// Runs the event loop until the condition holds, two seconds at most.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}

TEST(RingingClock, ComesAboveFromEveryModeInPlaceAndGoesBack) {
    const struct {
        const char* mode;
        std::string settings;
        Qt::WindowFlags layer;
    } cases[] = {
        {"normal", "", {}},
        {"on top", "Top=1\n", Qt::WindowStaysOnTopHint},
        {"at the bottom", "Bottom=1\n", Qt::WindowStaysOnBottomHint},
        {"floating at the bottom", "Bottom=1\nFuyo=1\n", Qt::WindowStaysOnBottomHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RingingRig rig(c.settings);
        QWindow* window = rig.form.windowHandle();
        const WId native = window->winId();
        const Qt::WindowFlags mode = rig.form.windowFlags();
        ASSERT_EQ(mode & (Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint), c.layer);
        rig.ring();
        EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(window->flags().testFlag(Qt::WindowStaysOnBottomHint));
        EXPECT_EQ(rig.form.windowFlags(), mode) << "the window's own flags keep the mode";
        EXPECT_EQ(rig.form.windowHandle(), window);
        EXPECT_EQ(window->winId(), native) << "no new native window for the ring";
        rig.form.StopSoundClick();
        EXPECT_FALSE(rig.form.engine().Ringing());
        EXPECT_EQ(window->flags(), mode) << "the mode back";
        EXPECT_EQ(window->winId(), native);
    }
}

TEST(RingingClock, AModeChosenWhileItRingsHoldsAfterTheRing) {
    RingingRig rig;
    rig.ring();
    rig.form.K4Click();  // to the bottom: a new native window, held above while it rings
    EXPECT_TRUE(rig.form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(rig.form.windowHandle()->flags().testFlag(Qt::WindowStaysOnBottomHint));
    rig.form.StopSoundClick();
    EXPECT_TRUE(rig.form.windowHandle()->flags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_FALSE(rig.form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(rig.form.state().StayAtBottom);
}

TEST(RingingClock, FaceRingsOverTheFramesAndIsTheFrameAgainAfter) {
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        RingingRig rig("", zoom);
        const QImage silentFrame = rig.form.shownFrame().copy();
        EXPECT_FALSE(rig.look().moving()) << "no motion while silent";
        rig.ring();
        const QImage ringingFrame = rig.form.shownFrame().copy();
        // The burst after the ring's first frame: every look differs from the
        // frame it is drawn from, and the face moves.
        std::set<std::size_t> looks;
        ASSERT_TRUE(RunUntil([&] {
            EXPECT_EQ(rig.form.shownFrame(), ringingFrame) << "the composed frame is left as it is";
            const QImage& shown = rig.form.shownPixels();
            EXPECT_EQ(shown.size(), ringingFrame.size() * zoom);
            EXPECT_NE(shown, zoom == 1 ? ringingFrame : ringingFrame.scaled(shown.size()));
            looks.insert(qHashBits(shown.constBits(), static_cast<std::size_t>(shown.sizeInBytes())));
            return !rig.look().moving();
        }));
        EXPECT_GE(looks.size(), 4u) << "the face rocks";
        // At rest between bursts it still rings: the rim.
        const QImage resting = rig.form.shownPixels().copy();
        EXPECT_NE(resting.pixel(70 * zoom, 3 * zoom), ringingFrame.pixel(70, 3));
        // The next second's frame starts the next burst.
        rig.clock.set(10, 21, 1);
        rig.form.engine().Tick();
        EXPECT_TRUE(rig.look().moving());
        rig.form.StopSoundClick();
        EXPECT_FALSE(rig.look().moving());
        QImage plain = rig.form.shownFrame();
        if (zoom != 1) plain = plain.scaled(plain.size() * zoom);
        EXPECT_EQ(rig.form.shownPixels(), plain) << "the plain frame again, pixel for pixel";
        EXPECT_NE(rig.form.shownFrame(), silentFrame) << "a new second";
    }
}

}  // namespace
}  // namespace brontal
