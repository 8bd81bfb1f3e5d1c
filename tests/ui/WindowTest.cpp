#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <functional>

#include "WindowRig.h"
#include "ui/application/Application.h"
#include "ui/application/ProgramIcon.h"
#include "ui/ports/FramePictures.h"
#include "ui/window/RoundShape.h"

namespace brontal {
namespace {

using test::ErrorBoxes;
using test::Settle;
using test::WindowRig;

// Returns the whole file as one string. A file that cannot be opened yields an empty string, so a
// missing settings file shows up as a failed comparison in the caller.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ClockWindow, ShowsItsOwnFramesWithoutTakingThemForRepaints) {
    WindowRig rig;
    rig.create();
    rig.form.show();
    Settle();
    rig.clock.set(10, 20, 41);
    rig.form.engine().Tick();
    EXPECT_EQ(rig.form.state().ShownSecond, 41);
    // Further ticks in the same second draw nothing: presenting the frame was no repaint request.
    const std::size_t writes = rig.charaFile.written.size();
    for (int i = 0; i < 5; ++i) rig.form.engine().Tick();
    EXPECT_EQ(rig.charaFile.written.size(), writes);
    // A repaint from outside marks the frame stale.
    rig.form.repaint();
    EXPECT_EQ(rig.form.state().ShownSecond, 46);
    rig.form.engine().Tick();
    EXPECT_EQ(rig.charaFile.written.size(), writes + 1);
    EXPECT_EQ(rig.form.grab().toImage().convertToFormat(QImage::Format_RGB32), rig.form.shownFrame())
        << "the window shows the frame it was given";
}

TEST(ClockWindow, IsAFixedRoundFramelessWindow) {
    WindowRig rig;
    rig.create();
    EXPECT_EQ(rig.form.size(), QSize(140, 140));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(rig.form.minimumSize(), rig.form.maximumSize());
    EXPECT_TRUE(rig.form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(rig.form.windowType(), Qt::Window) << "an ordinary window, in the task bar";
    // The mask is read from the native window, which has to exist after create() alone, without
    // show(). An assertion stops the test here because the next line dereferences the handle.
    ASSERT_NE(rig.form.windowHandle(), nullptr);
    const QRegion mask = rig.form.windowHandle()->mask();
    for (const QPoint inside : {QPoint(70, 70), QPoint(1, 70), QPoint(70, 1), QPoint(138, 70), QPoint(70, 138)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    // The point (15, 15) is the telling one: its pixel centre is 54.5 from the middle on both
    // axes, a distance of about 77, so it is outside a radius of 70 though well away from the
    // corner.
    for (const QPoint outside : {QPoint(0, 0), QPoint(139, 0), QPoint(0, 139), QPoint(139, 139), QPoint(15, 15)})
        EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();
    EXPECT_FALSE(rig.form.windowIcon().isNull());
}

// Checks the mask against the dial picture itself: a pixel left out must be white, and a pixel
// kept in the outermost band must not be. Together they pin the edge from both sides.
TEST(ClockWindow, ShapeLetsThroughRingAndFaceOnly) {
    WindowRig rig;
    rig.create();
    const QRegion shape = rig.form.windowHandle()->mask();
    const QImage dial = ToImage(assets::Dial());
    int edge = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) {
            // The 0.5 measures from the pixel's centre to the middle of the 140 x 140 square at
            // (70, 70), so mirrored pixels such as x = 0 and x = 139 get the same distance.
            const bool white = dial.pixel(x, y) == qRgb(255, 255, 255);
            // The ring's own light streak lies well inside; only the outer band can hold corner white.
            const bool outerBand = std::hypot(x + 0.5 - 70, y + 0.5 - 70) >= 67;
            if (!shape.contains(QPoint(x, y))) {
                EXPECT_TRUE(white) << "ring or face cut off at " << x << "," << y;
            } else if (outerBand) {
                EXPECT_FALSE(white) << "dial corner inside the shape at " << x << "," << y;
                ++edge;
            }
            // The mirror of column x is 139 - x, so the shape must be symmetric about both axes.
            EXPECT_EQ(shape.contains(QPoint(x, y)), shape.contains(QPoint(139 - x, y))) << x << "," << y;
            EXPECT_EQ(shape.contains(QPoint(x, y)), shape.contains(QPoint(x, 139 - y))) << x << "," << y;
        }
    // Guards against a check that never ran: a shape smaller than radius 67 would have no pixels
    // in the band. A full circle has roughly 1290 there, the area between radius 67 and 70.
    EXPECT_GT(edge, 500);
}

// Zoom 2: a 280 x 280 window whose every pixel is the one of the 140 x 140
// frame under it, a circle of whole enlarged pixels, and the zoom given for
// the run saved in place of the file's.
TEST(ClockWindow, ZoomShowsTheFrameEnlargedByWholePixels) {
    WindowRig rig(2);
    rig.writeSettings("Zoom=3\nX=2000\nY=2000\n");
    rig.charaFile.failing = true;
    ErrorBoxes boxes;
    rig.create();
    rig.form.show();
    Settle();
    // The error box of the number file: its text as large as the clock's.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].font.pointSizeF(), 2 * QApplication::font().pointSizeF());
    rig.charaFile.failing = false;
    rig.clock.set(10, 8, 37);
    rig.form.engine().Tick();
    EXPECT_EQ(rig.form.size(), QSize(280, 280));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(rig.form.pos(), QPoint(screen.right() + 1 - 280, screen.bottom() + 1 - 280))
        << "brought back by its zoomed size";
    EXPECT_EQ(rig.form.state().CentreX, 70) << "the engine composes the frame as ever";
    const QImage& frame = rig.form.shownFrame();
    ASSERT_EQ(frame.size(), QSize(140, 140));
    const QImage& shown = rig.form.shownPixels();
    ASSERT_EQ(shown.size(), QSize(280, 280));
    const QRegion shape = rig.form.windowHandle()->mask();
    const QRegion frameShape = InscribedEllipse(140, 140);
    int wrong = 0;
    int wrongShape = 0;
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 280; ++x) {
            wrong += shown.pixel(x, y) != frame.pixel(x / 2, y / 2);
            wrongShape += shape.contains(QPoint(x, y)) != frameShape.contains(QPoint(x / 2, y / 2));
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrongShape, 0);
    EXPECT_EQ(rig.form.grab().toImage().convertToFormat(QImage::Format_RGB32), shown) << "Qt's paint shows it too";
    // The menu's texts are twice as large.
    EXPECT_EQ(rig.form.PopupMenu1().font().pointSizeF(), 2 * QApplication::font(&rig.form.PopupMenu1()).pointSizeF());
    CallHandler([&] { rig.form.FormDestroy(); });
    EXPECT_NE(ReadFile(rig.settingsPath).find("\nZoom=2\n"), std::string::npos) << ReadFile(rig.settingsPath);
}

TEST(ClockWindow, FirstStartIsCentredWithCharacterZero) {
    WindowRig rig;
    rig.create();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half of the 140 pixel window is taken off each half of the screen.
    EXPECT_EQ(rig.form.pos(), QPoint(screen.width() / 2 - 70, screen.height() / 2 - 70));
    // Comparing the whole list also proves that creation writes the number just once.
    EXPECT_EQ(rig.charaFile.written, std::vector<std::int32_t>{0});
    EXPECT_EQ(rig.form.state().CentreX, 70);
    // The rig's clock stands at second 30, and 30 + 5 is the stale mark, so creation leaves the
    // frame to be drawn by a tick.
    EXPECT_EQ(rig.form.state().ShownSecond, 35) << "the first tick draws";
}

// The window's centre decides. At X=-60 it lies at -60 + 70 = 10, still on the screen, so the
// position is kept; at 2000 it is beyond the screen and the window is set flush into the lower
// right corner.
TEST(ClockWindow, StartBringsBackOnlyAClockThatCannotBeReached) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        const char* settings;
        QPoint at;
    } cases[] = {
        {"X=2000\nY=2000\n", {screen.right() + 1 - 140, screen.bottom() + 1 - 140}},
        {"X=-60\nY=-60\n", {-60, -60}},  // its centre is on the screen
    };
    for (const auto& c : cases) {
        WindowRig rig;
        // Settings must be written before create(), which reads them; that is why each case has
        // its own rig.
        rig.writeSettings(c.settings);
        rig.create();
        EXPECT_EQ(rig.form.pos(), c.at) << c.settings;
    }
}

// The failed write must not cut creation short: the stay-on-top and floating states, the position
// and the engine's centre are all checked after the error box has been closed.
TEST(ClockWindow, CreationFinishesItsStepsWhenTheNumberFileFails) {
    WindowRig rig;
    rig.writeSettings("Top=1\nFuyo=1\nX=-60\nY=40\n");
    rig.charaFile.failing = true;
    ErrorBoxes boxes;
    rig.create();
    Settle();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QString::fromUtf8("/opt/clock/Quivenly.ini に書き込めません."));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].title, Application::Title());
    EXPECT_EQ(rig.form.state().StayOnTop, 1);
    EXPECT_EQ(rig.form.state().Floating, 1);
    // Without floating, X=-60 would be left alone, as its centre is on the screen. With Fuyo=1 it
    // becomes 5, while Y=40 stays as it was.
    EXPECT_EQ(rig.form.pos(), QPoint(5, 40)) << "floating brought the window onto the screen";
    EXPECT_EQ(rig.form.state().CentreX, 70);
}

TEST(ClockWindow, DestructionSavesEveryKeyAndClosesThePlayer) {
    WindowRig rig;
    rig.create();
    rig.form.move(123, -45);
    rig.form.PopupMenu1().action(MenuItem::ShowDigital)->trigger();
    Settle();
    rig.clock.set(7, 0, 0);
    CallHandler([&] { rig.form.FormDestroy(); });
    EXPECT_EQ(ReadFile(rig.settingsPath),
              "[Brontal]\nChara=0\nTop=0\nBottom=0\nCharaTop=0\nDigital=1\nDate=0\nFuyo=0\nX=123\nY=-45\n"
              "Alam=0\nJiho=0\nHoure=8\nMin=0\nAfile=\nJfile=\nRandom=0\nTime=7\n");
    EXPECT_EQ(rig.player.calls, std::vector<std::string>{"close"});
    EXPECT_FALSE(rig.form.Timer1().isActive()) << "no ticks once the window is going";
}

TEST(ClockWindow, AlarmDialogIsMadeAtItsFirstOpeningAndKept) {
    WindowRig rig;
    rig.create();
    int made = 0;
    QDialog* dialog = nullptr;
    // The factory also stores its result in the local variable, which lets the timer below reach
    // the dialog.
    rig.form.setForm2([&] {
        ++made;
        return dialog = new QDialog(&rig.form);
    });
    EXPECT_EQ(rig.form.Form2(), nullptr) << "nothing of the dialog before it is asked for";
    for (int opening = 0; opening < 2; ++opening) {
        // Closed as soon as it runs.
        QTimer::singleShot(0, [&] { dialog->reject(); });
        // Runs the dialog modally and returns only after it closes, so the closing timer has to be
        // queued first. That timer reads the pointer when it fires, by which time the factory has
        // filled it in.
        rig.form.K21Click();
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(rig.form.Form2(), dialog);
    EXPECT_EQ(dialog->parent(), &rig.form);
}

TEST(ClockWindow, FailedSaveIsShownAndStillClosesThePlayer) {
    test::FakeClock clock;
    test::FakePlayer player;
    test::FakeNotices notices;
    test::FakeFiles files;
    test::FakeCharaFile charaFile;
    test::FixedFormats formats;
    const std::string path = "/nonexistent-brontal-folder/Brontal.ini";
    ClockParts parts(ClockServices{clock, player, notices, files, charaFile, formats, nullptr, path});
    TForm1& form = parts.Form1();
    CallHandler([&] { form.FormCreate(); });
    ErrorBoxes boxes;
    CallHandler([&] { form.FormDestroy(); });
    Settle();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QString::fromStdString(path) + QString::fromUtf8(" に書き込めません."));
    EXPECT_EQ(player.calls, std::vector<std::string>{"close"});
}

TEST(ClockWindow, LeftButtonDragsRightReleaseOpensTheMenu) {
    WindowRig rig;
    rig.create();
    rig.form.show();
    Settle();
    const QPoint start = rig.form.pos();
    // The global position is worked out when the event is sent, so after a drag the same local
    // point means a different place on the screen. Delivery is synchronous, and positions can be
    // checked straight away.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, local, rig.form.mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&rig.form, &event);
    };
    // No window manager moves the window here, so the window follows the pointer itself.
    send(QEvent::MouseButtonPress, {70, 70}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {100, 50}, Qt::NoButton, Qt::LeftButton);
    // The pointer went from (70, 70) to (100, 50), a shift of (30, -20), and the window must shift
    // by the same amount.
    EXPECT_EQ(rig.form.pos(), start + QPoint(30, -20));
    send(QEvent::MouseButtonRelease, {100, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(rig.form.PopupMenu1().isVisible()) << "the left button never opens the menu";
    send(QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(rig.form.pos(), start + QPoint(30, -20)) << "the drag ends with the release";

    send(QEvent::MouseButtonPress, {40, 90}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(rig.form.PopupMenu1().isVisible()) << "not on the press";
    send(QEvent::MouseButtonRelease, {40, 90}, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(rig.form.PopupMenu1().isVisible());
    EXPECT_EQ(rig.form.PopupMenu1().pos(), rig.form.mapToGlobal(QPoint(40, 90)));
    rig.form.PopupMenu1().hide();
}

// The keyboard's requests open the menu at the clock's middle, whatever place
// they carry; the mouse's request leaves it to the release.
TEST(ClockWindow, MenuKeyAndShiftF10OpenTheMenuAtTheClock) {
    WindowRig rig;
    rig.create();
    rig.form.show();
    Settle();
    const QPoint middle(70, 70);
    struct Case {
        const char* name;
        std::function<void()> send;
        bool opens;
    };
    // The returned function runs later, from the loop over the cases, so it copies the key and
    // modifiers; references to these parameters would be dangling by then. The request helper
    // below does the same.
    auto key = [&](int code, Qt::KeyboardModifiers modifiers) {
        return [&rig, code, modifiers] {
            QKeyEvent event(QEvent::KeyPress, code, modifiers);
            QCoreApplication::sendEvent(&rig.form, &event);
        };
    };
    auto request = [&](QContextMenuEvent::Reason reason, QPoint at) {
        return [&rig, reason, at] {
            QContextMenuEvent event(reason, at, rig.form.mapToGlobal(at), Qt::NoModifier);
            QCoreApplication::sendEvent(&rig.form, &event);
        };
    };
    // The modifiers have to match exactly: adding Ctrl to Shift+F10 keeps the menu shut. The
    // keyboard request carries (3, 4) to show that its place is ignored.
    const Case cases[] = {
        {"the Menu key's request", request(QContextMenuEvent::Keyboard, {3, 4}), true},
        {"Shift+F10", key(Qt::Key_F10, Qt::ShiftModifier), true},
        {"F10 alone", key(Qt::Key_F10, Qt::NoModifier), false},
        {"Ctrl+Shift+F10", key(Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier), false},
        {"the right button's request", request(QContextMenuEvent::Mouse, {40, 90}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        EXPECT_EQ(rig.form.PopupMenu1().isVisible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(rig.form.PopupMenu1().pos(), rig.form.mapToGlobal(middle));
        }
        // Each case must start with the menu hidden, or one that should open nothing would see the
        // menu left by the case before.
        rig.form.PopupMenu1().hide();
    }
}

// Press and release are the same for both gestures; the distance moved in between tells them
// apart. 20 pixels make a drag, while one pixel on each axis still counts as a click.
TEST(ClockWindow, AClickStopsTheSoundADragDoesNot) {
    WindowRig rig;
    rig.create();
    rig.form.show();
    Settle();
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, local, rig.form.mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&rig.form, &event);
    };
    const QPoint start = rig.form.pos();
    rig.player.playing = true;
    send(QEvent::MouseButtonPress, {70, 70}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {90, 70}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {90, 70}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rig.form.pos(), start + QPoint(20, 0));
    EXPECT_TRUE(rig.player.playing) << "a drag goes on sounding";

    send(QEvent::MouseButtonPress, {70, 70}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {71, 71}, Qt::NoButton, Qt::LeftButton);  // a hand's tremble
    send(QEvent::MouseButtonRelease, {71, 71}, Qt::LeftButton, Qt::NoButton);
    // Still the 20 pixels of the earlier drag: the small movement must not be added to it.
    EXPECT_EQ(rig.form.pos(), start + QPoint(20, 0)) << "a click does not move the clock";
    EXPECT_FALSE(rig.player.playing);
    EXPECT_EQ(rig.player.calls.back(), "stop");

    // The menu has the sound's commands while it plays, and not once it is over.
    for (const bool playing : {true, false}) {
        rig.player.playing = playing;
        // The menu is opened anew in each pass, so the visibility of the sound's command is
        // checked against the player's state at that opening.
        send(QEvent::MouseButtonRelease, {40, 90}, Qt::RightButton, Qt::NoButton);
        EXPECT_EQ(rig.form.PopupMenu1().action(MenuItem::StopSound)->isVisible(), playing);
        rig.form.PopupMenu1().action(MenuItem::StopSound)->trigger();
        rig.form.PopupMenu1().hide();
        // The command is queued by the menu, so the player's state may be read only after this.
        Settle();
        EXPECT_FALSE(rig.player.playing);
    }
}

// The tooltip names the next ring and how far off it is, and nothing while
// the alarm is off.
TEST(ClockWindow, TheTooltipNamesTheNextRing) {
    WindowRig rig;
    rig.writeSettings("Alam=1\nHoure=7\nMin=0\n");
    rig.create();
    rig.form.show();
    Settle();
    rig.clock.setDate(2024, 3, 4);
    rig.clock.set(22, 48, 0);
    auto tip = [&] {
        QHelpEvent event(QEvent::ToolTip, {70, 70}, rig.form.mapToGlobal(QPoint(70, 70)));
        QCoreApplication::sendEvent(&rig.form, &event);
        // A tip that is shown takes the event; none leaves it to others.
        return event.isAccepted() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tip(), QString::fromUtf8("下次響鬧 07:00（8小時12分鐘後）"));
    rig.form.state().AlarmOn = 0;
    EXPECT_EQ(tip(), QString());
}

}  // namespace
// The window icon holds the icon at every size it is drawn at, the larger
// ones from the PNG files of the desktop entry, all of one design.
TEST(ProgramIcon, DrawsTheSameDesignAtEachSize) {
    // Lies outside the unnamed namespace and needs no window, only the application object that
    // pixmaps require.
    const QIcon icon = ProgramIcon();
    for (const int size : {32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon may hand back a smaller pixmap than asked for, so this fails if a size is not
        // available, before pixels beyond the image are read.
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0);
        // Face and hand at the same places at every size.
        EXPECT_EQ(image.pixel(22 * size / 32, 22 * size / 32), 0xFFFFFF00u);
        // At size 48, 9 * 48 / 32 is 13.5 and is cut to 13, so the hand has to cover that row as
        // well.
        EXPECT_EQ(image.pixel(size / 2, 9 * size / 32), 0xFF800000u);
    }
}

}  // namespace brontal
