#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "clock/ClockError.h"
#include "tests/support/Fakes.h"
#include "ui/dialog/AlarmOptions.h"
#include "ui/dialog/SpinEdit.h"
#include "ui/ports/FittingZoom.h"

namespace brontal {
namespace {

// A player without an audio device.
struct DeviceLessPlayer final : Player {
    void setFileName(const std::string&) override {}
    void open() override { throw AudioDeviceError("Audio target 'pulse' not available"); }
    void openAlarmTone() override { open(); }
    void play(const PlayStyle&) override { ADD_FAILURE() << "nothing opened, nothing plays"; }
    void close() override {}
    bool isPlaying() override { return false; }
    void stop() override {}
};

struct AlarmOptionsTest : ::testing::Test {
    AlarmOptionValues values{
        .days = kWeekdays, .ringMinutes = 20, .snoozeMinutes = 10, .volumePercent = 70, .fadeSeconds = 15};
    test::FakePlayer player;

    // Opens the dialog modally, runs `act` in it (which may close it), then
    // cancels what is still open; gives how it ended.
    int run(AlarmOptions& options, const std::function<void(AlarmOptions&)>& act) {
        QTimer::singleShot(0, &options, [&] {
            act(options);
            if (options.isVisible()) options.reject();
        });
        return options.exec();
    }
};

TEST_F(AlarmOptionsTest, ShowsTheValuesItIsGiven) {
    AlarmOptions options(values, QStringLiteral("/sounds/alarm.wav"), player, 1);
    for (std::size_t day = 0; day < 7; ++day) EXPECT_EQ(options.dayBoxes[day]->isChecked(), day < 5) << day;
    EXPECT_EQ(options.dayBoxes[0]->text(), QStringLiteral("週一"));
    EXPECT_EQ(options.dayBoxes[6]->text(), QStringLiteral("週日"));
    EXPECT_EQ(options.ringMinutesEdit->text(), "20");
    EXPECT_EQ(options.snoozeMinutesEdit->text(), "10");
    EXPECT_EQ(options.volumeEdit->text(), "70");
    EXPECT_EQ(options.fadeSecondsEdit->text(), "15");
    EXPECT_EQ(options.soundName->text(), "/sounds/alarm.wav");
    EXPECT_TRUE(options.builtInSoundButton->isEnabled());
    EXPECT_FALSE(options.noDayNote->isVisibleTo(&options));
    EXPECT_EQ(options.windowTitle(), QStringLiteral("響鬧選項"));
}

// What OK keeps: the presets, single days, and values clamped into their
// ranges as the alarm dialog's time fields clamp theirs.
TEST_F(AlarmOptionsTest, OkWritesTheEditedValues) {
    const struct {
        const char* name;
        std::function<void(AlarmOptions&)> edit;
        AlarmOptionValues expected;
    } rows[] = {
        {"every day", [](AlarmOptions& o) { o.everyDayButton->click(); }, {kEveryDay, 20, 10, 70, 15}},
        {"weekend", [](AlarmOptions& o) { o.weekendButton->click(); }, {kWeekend, 20, 10, 70, 15}},
        {"weekdays after the weekend",
         [](AlarmOptions& o) {
             o.weekendButton->click();
             o.weekdaysButton->click();
         },
         {kWeekdays, 20, 10, 70, 15}},
        {"Saturday added, Monday taken off",
         [](AlarmOptions& o) {
             o.dayBoxes[5]->click();
             o.dayBoxes[0]->click();
         },
         {0x3E, 20, 10, 70, 15}},
        {"typed values",
         [](AlarmOptions& o) {
             o.ringMinutesEdit->setText("60");
             o.snoozeMinutesEdit->setText("1");
             o.volumeEdit->setText("100");
             o.fadeSecondsEdit->setText("0");
         },
         {kWeekdays, 60, 1, 100, 0}},
        {"out of range, clamped",
         [](AlarmOptions& o) {
             o.ringMinutesEdit->setText("99");
             o.snoozeMinutesEdit->setText("0");
             o.volumeEdit->setText("150");
             o.fadeSecondsEdit->setText("-5");
         },
         {kWeekdays, 60, 1, 100, 0}},
        {"no integer reads as the least",
         [](AlarmOptions& o) {
             o.volumeEdit->clear();
             o.ringMinutesEdit->setText("+");
         },
         {kWeekdays, 1, 10, 1, 15}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AlarmOptionValues edited = values;
        AlarmOptions options(edited, QString(), player, 1);
        EXPECT_EQ(run(options,
                      [&](AlarmOptions& o) {
                          row.edit(o);
                          o.okButton->click();
                      }),
                  QDialog::Accepted);
        EXPECT_EQ(edited, row.expected);
    }
}

TEST_F(AlarmOptionsTest, CancelTheCloseBoxAndEscapeKeepTheValues) {
    const std::function<void(AlarmOptions&)> closes[] = {
        [](AlarmOptions& o) { o.cancelButton->click(); },
        [](AlarmOptions& o) { o.close(); },
        [](AlarmOptions& o) { QTest::keyClick(o.ringMinutesEdit, Qt::Key_Escape); },
    };
    for (const auto& close : closes) {
        AlarmOptionValues edited = values;
        AlarmOptions options(edited, QStringLiteral("/sounds/alarm.wav"), player, 1);
        EXPECT_EQ(run(options,
                      [&](AlarmOptions& o) {
                          o.everyDayButton->click();
                          o.volumeEdit->setText("5");
                          o.builtInSoundButton->click();
                          close(o);
                      }),
                  QDialog::Rejected);
        EXPECT_EQ(edited, values);
    }
}

// Return presses OK from a field or a check box; a button with the focus
// takes Return itself, as buttons do.
TEST_F(AlarmOptionsTest, ReturnPressesOkUnlessAnotherButtonHasTheFocus) {
    const struct {
        const char* name;
        std::function<QWidget*(AlarmOptions&)> focus;
        Qt::Key key;
        std::optional<int> ended;  // nothing: still open
    } rows[] = {
        {"in a field", [](AlarmOptions& o) -> QWidget* { return o.ringMinutesEdit; }, Qt::Key_Return,
         QDialog::Accepted},
        {"keypad Enter in a field", [](AlarmOptions& o) -> QWidget* { return o.volumeEdit; }, Qt::Key_Enter,
         QDialog::Accepted},
        {"on a day", [](AlarmOptions& o) -> QWidget* { return o.dayBoxes[3]; }, Qt::Key_Return, QDialog::Accepted},
        {"on OK", [](AlarmOptions& o) -> QWidget* { return o.okButton; }, Qt::Key_Return, QDialog::Accepted},
        {"on a preset", [](AlarmOptions& o) -> QWidget* { return o.everyDayButton; }, Qt::Key_Return, std::nullopt},
        {"on cancel", [](AlarmOptions& o) -> QWidget* { return o.cancelButton; }, Qt::Key_Return, QDialog::Rejected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AlarmOptionValues edited = values;
        AlarmOptions options(edited, QString(), player, 1);
        std::optional<int> ended;
        QObject::connect(&options, &QDialog::finished, [&](int result) { ended = result; });
        run(options, [&](AlarmOptions& o) {
            o.ringMinutesEdit->setText("33");
            QWidget* focus = row.focus(o);
            focus->setFocus();
            QTest::keyClick(focus, row.key);
            if (!row.ended) {
                EXPECT_TRUE(o.isVisible());
                ended.reset();
            }
        });
        if (row.ended) {
            EXPECT_EQ(ended, row.ended);
            EXPECT_EQ(edited.ringMinutes, *row.ended == QDialog::Accepted ? 33 : 20);
        }
    }
}

// Every control is reached by Tab, in reading order, and has a name that a
// screen reader can say.
TEST_F(AlarmOptionsTest, TabReachesEveryControlAndEachHasAName) {
    AlarmOptions options(values, QStringLiteral("/sounds/alarm.wav"), player, 1);
    std::vector<QString> stops;
    QWidget* first = options.dayBoxes[0];
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == &options) {
            stops.push_back(w->objectName());
            auto* button = qobject_cast<QAbstractButton*>(w);
            const QString name = w->accessibleName().isEmpty() && button ? button->text() : w->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        }
        w = w->nextInFocusChain();
    } while (w != first);
    EXPECT_EQ(stops, (std::vector<QString>{"DayBox1", "DayBox2", "DayBox3", "DayBox4", "DayBox5", "DayBox6", "DayBox7",
                                           "EveryDayButton", "WeekdaysButton", "WeekendButton", "RingMinutesEdit",
                                           "SnoozeMinutesEdit", "VolumeEdit", "FadeSecondsEdit", "ToneButton",
                                           "BuiltInSoundButton", "OkButton", "CancelButton"}));
    EXPECT_EQ(options.toneButton->accessibleName(), QStringLiteral("試聽內建聲音"));
}

TEST_F(AlarmOptionsTest, NoDayTickedLeavesOkDisabledAndSaysWhy) {
    AlarmOptionValues edited = values;
    AlarmOptions options(edited, QString(), player, 1);
    run(options, [](AlarmOptions& o) {
        for (int day = 0; day < 5; ++day) o.dayBoxes[day]->click();
        EXPECT_FALSE(o.okButton->isEnabled());
        EXPECT_TRUE(o.noDayNote->isVisible());
        QTest::keyClick(o.fadeSecondsEdit, Qt::Key_Return);
        o.accept();
        EXPECT_TRUE(o.isVisible());
        o.dayBoxes[6]->click();
        EXPECT_TRUE(o.okButton->isEnabled());
        EXPECT_FALSE(o.noDayNote->isVisible());
        o.okButton->click();
    });
    EXPECT_EQ(edited.days, 0x40);
}

// The built-in sound is heard once at the volume in the box, without the
// fade, before OK; an error names what could not be played.
TEST_F(AlarmOptionsTest, TonePlaysTheBuiltInSoundAtTheVolumeInTheBox) {
    AlarmOptions options(values, QStringLiteral("/sounds/alarm.wav"), player, 1);
    options.volumeEdit->setText("50");
    options.toneButton->click();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"open alarm tone", "play at 50% fade 0 s"}));
    options.volumeEdit->setText("100");
    options.playTone();
    EXPECT_EQ(player.calls.back(), "play");
    EXPECT_EQ(values.volumePercent, 70) << "hearing it changes nothing";

    player.toneFails = true;
    try {
        options.playTone();
        ADD_FAILURE() << "the error is raised for the error box";
    } catch (const PlayerError& e) {
        EXPECT_EQ(std::string(e.what()), "內建的響鬧聲無法播放：no audio device");
    }
    DeviceLessPlayer deviceLess;
    AlarmOptions withoutDevice(values, QString(), deviceLess, 1);
    try {
        withoutDevice.playTone();
        ADD_FAILURE() << "the error is raised for the error box";
    } catch (const AudioDeviceError& e) {
        EXPECT_EQ(std::string(e.what()), "音效裝置無法使用，無法試聽：Audio target 'pulse' not available");
    }
}

TEST_F(AlarmOptionsTest, BuiltInSoundButtonChoosesItInPlaceOfTheFile) {
    AlarmOptions options(values, QStringLiteral("/sounds/alarm.wav"), player, 1);
    EXPECT_FALSE(options.builtInSoundChosen());
    options.builtInSoundButton->click();
    EXPECT_TRUE(options.builtInSoundChosen());
    EXPECT_EQ(options.soundName->text(), QStringLiteral("內建聲音"));
    EXPECT_FALSE(options.builtInSoundButton->isEnabled());

    AlarmOptions builtIn(values, QString(), player, 1);
    EXPECT_EQ(builtIn.soundName->text(), QStringLiteral("內建聲音"));
    EXPECT_FALSE(builtIn.builtInSoundButton->isEnabled()) << "nothing to go back from";
}

// Each control inside the dialog, none over another, texts not cut, at
// every zoom that the screen of 1280 x 800 lets it have.
TEST_F(AlarmOptionsTest, ControlsLieInsideTheDialogAndOverNoOther) {
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        AlarmOptions options(values, QStringLiteral("/a/very/long/path/of/folders/to/the/sound/alarm.wav"), player,
                             zoom);
        ASSERT_EQ(options.zoom(), zoom);
        EXPECT_EQ(options.font().pixelSize(), 12 * zoom);
        std::vector<QWidget*> controls;
        for (QWidget* w : options.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow()) controls.push_back(w);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QWidget* a = controls[i];
            SCOPED_TRACE(a->objectName().toStdString());
            EXPECT_TRUE(options.rect().contains(a->geometry()));
            EXPECT_LE(a->sizeHint().height(), a->height());
            if (a != options.soundName && (qobject_cast<const QLabel*>(a) || qobject_cast<const QCheckBox*>(a))) {
                EXPECT_LE(a->sizeHint().width(), a->width());
            }
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(a->geometry().intersects(controls[j]->geometry()))
                    << controls[j]->objectName().toStdString();
        }
        EXPECT_LE(options.soundName->fontMetrics().horizontalAdvance(options.soundName->text()),
                  options.soundName->width())
            << "a long path is cut to its place";
    }
}

// On the screen of 1280 x 800 the options dialog is drawn at zoom 2 at most.
TEST_F(AlarmOptionsTest, TakesTheLargestZoomThatFitsTheScreen) {
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const auto& [wanted, shown] : {std::pair{1, 1}, {2, 2}, {3, 2}, {4, 2}}) {
        SCOPED_TRACE(wanted);
        AlarmOptions options(values, QString(), player, wanted);
        EXPECT_EQ(options.zoom(), shown);
        EXPECT_EQ(options.font().pixelSize(), 12 * shown);
        const QSize outer = options.size().grownBy(kExpectedDialogFrame);
        EXPECT_LE(outer.width(), room.width());
        EXPECT_LE(outer.height(), room.height());
    }
}

}  // namespace
}  // namespace brontal
