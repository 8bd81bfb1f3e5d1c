/*
 * Checks the numeric field: how it reads, clamps, steps and filters its text. Tests of parsing,
 * writing and arrow settings use a bare SpinEdit, while those that depend on focus or typing use
 * HourField, a shown and active window with a second field to move to. Reading never clamps;
 * writing, stepping and losing the focus do, and the tables fix what happens to text that is no
 * integer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>
#include <QToolButton>

#include "ui/dialog/SpinEdit.h"

namespace brontal {
namespace {

// Sends one key press that types the given text, as a keyboard layout would.
void TypeKey(QWidget* widget, const QString& text) {
    // The key code is unknown on purpose: the field can judge the press only by the text it
    // carries, which is how the full-width digit and the decimal separator are tried.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// An hour field in a shown window, with a focusable neighbour to leave to.
struct HourField {
    QWidget window;
    // The window is the parent of both fields and deletes them, so there is no delete here.
    SpinEdit* spin = new SpinEdit(0, 23, &window);
    QLineEdit* next = new QLineEdit(&window);
    int beeps = 0;

    HourField() {
        spin->setMaxLength(2);
        spin->setGeometry(0, 0, 41, 21);
        next->setGeometry(0, 30, 41, 21);
        // The lambda keeps `this`, so the fixture must stay where it was built for as long as the
        // field can beep.
        spin->setBeep([this] { ++beeps; });
        window.show();
        window.activateWindow();
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
    }
    // Goes through key events, so the length limit and the typing filter apply, unlike with
    // setText.
    void type(const QString& text) {
        spin->clear();
        QTest::keyClicks(spin, text);
    }
    void leave() { next->setFocus(); }
};

// The range is 0 to 23, yet 99 and -5 come back as they are. The whole text must be an integer: a
// leading space or plus sign is accepted, but "7 " and "7." read as 0.
TEST(SpinEdit, ReadingParsesWithoutClamping) {
    const struct {
        const char* text;
        int value;
    } rows[] = {
        {"7", 7}, {"+7", 7}, {"-5", -5}, {"99", 99}, {" 7", 7}, {"", 0},
        {"-", 0}, {"+", 0},  {"7.", 0},  {"7,", 0},  {"7 ", 0}, {"a", 0},
    };
    SpinEdit spin(0, 23);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        spin.setText(QString::fromLatin1(row.text));
        EXPECT_EQ(spin.value(), row.value);
    }
}

TEST(SpinEdit, WritingClamps) {
    SpinEdit spin(0, 59);
    for (const auto& [written, shown] : {std::pair{75, "59"}, {-1, "0"}, {59, "59"}, {0, "0"}, {30, "30"}}) {
        spin.setValue(written);
        EXPECT_EQ(spin.text(), QLatin1String(shown)) << written;
    }
}

// The value decides, not the look of the text. "99" reads as 99, clamps to 23 and is rewritten;
// "+7" reads as 7, which is in range, so the plus sign stays. An empty field reads as 0, also in
// range, and stays empty.
TEST(SpinEdit, LeavingWritesTheClampedValueOnlyWhereItDiffers) {
    const struct {
        const char* typed;
        const char* shown;
    } rows[] = {{"99", "23"}, {"-5", "0"}, {"24", "23"}, {"+7", "+7"}, {"", ""}, {"-", "-"}, {"7.", "7."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        HourField field;
        field.type(QString::fromLatin1(row.typed));
        EXPECT_EQ(field.spin->text(), QLatin1String(row.typed));  // typing alone keeps the text
        field.leave();
        EXPECT_EQ(field.spin->text(), QLatin1String(row.shown));
    }
}

// The step is taken first and its result clamped: Down on 99 gives 98 and so 23, not 22. Empty
// text counts as 0, so Up makes it 1.
TEST(SpinEdit, StepsStopAtTheLimits) {
    const struct {
        const char* name;
        const char* start;
        std::function<void(SpinEdit&)> step;
        const char* after;
    } rows[] = {
        {"Up key on 23", "23", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Up); }, "23"},
        {"Down key on 0", "0", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Down); }, "0"},
        {"Up key on 5", "5", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Up); }, "6"},
        {"Down key on 5", "5", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Down); }, "4"},
        {"up arrow on 23", "23", [](SpinEdit& s) { s.upButton()->click(); }, "23"},
        {"down arrow on 0", "0", [](SpinEdit& s) { s.downButton()->click(); }, "0"},
        {"down arrow on 12", "12", [](SpinEdit& s) { s.downButton()->click(); }, "11"},
        {"Down key on a typed 99", "99", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Down); }, "23"},
        {"Up key on empty text", "", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Up); }, "1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HourField field;
        field.spin->setText(QString::fromLatin1(row.start));
        row.step(*field.spin);
        EXPECT_EQ(field.spin->text(), QLatin1String(row.after));
    }
}

TEST(SpinEdit, ArrowClickTakesTheFocusSoTheFieldLeftIsClamped) {
    HourField field;
    auto* minute = new SpinEdit(0, 59, &field.window);
    minute->setGeometry(50, 0, 41, 21);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    minute->show();
    field.type("99");
    // The arrow button has no focus of its own, so the click has to bring the focus to the minute
    // field. That takes it from the hour field, whose 99 becomes 23.
    QTest::mouseClick(minute->upButton(), Qt::LeftButton);
    EXPECT_TRUE(minute->hasFocus());
    EXPECT_EQ(minute->text(), "1");
    EXPECT_EQ(field.spin->text(), "23");
}

TEST(SpinEdit, HeldArrowRepeatsAfter400ThenEvery100Ms) {
    SpinEdit spin(0, 23);
    for (QToolButton* arrow : {spin.upButton(), spin.downButton()}) {
        EXPECT_TRUE(arrow->autoRepeat());
        EXPECT_EQ(arrow->autoRepeatDelay(), 400);
        EXPECT_EQ(arrow->autoRepeatInterval(), 100);
        EXPECT_EQ(arrow->focusPolicy(), Qt::NoFocus);
    }
}

// Each row gives the text left and the number of beeps. A dropped character beeps once and leaves
// the text alone, so "1x" ends as "1" with one beep; Backspace edits without a beep.
TEST(SpinEdit, TypingFilterDropsOtherCharactersWithABeep) {
    // Taken from the default locale, so the row holds wherever the separator is a comma or a
    // point.
    const QString separator = QLocale().decimalPoint();
    const struct {
        const char* name;
        std::function<void(SpinEdit&)> press;
        QString text;
        int beeps;
    } rows[] = {
        {"digit", [](SpinEdit& s) { QTest::keyClicks(&s, "4"); }, "4", 0},
        {"plus", [](SpinEdit& s) { QTest::keyClicks(&s, "+"); }, "+", 0},
        {"minus", [](SpinEdit& s) { QTest::keyClicks(&s, "-"); }, "-", 0},
        {"decimal separator", [&](SpinEdit& s) { TypeKey(&s, separator); }, separator, 0},
        {"letter", [](SpinEdit& s) { QTest::keyClicks(&s, "a"); }, "", 1},
        {"space", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Space); }, "", 1},
        {"full-width digit", [](SpinEdit& s) { TypeKey(&s, QStringLiteral("４")); }, "", 1},
        {"Enter", [](SpinEdit& s) { QTest::keyClick(&s, Qt::Key_Return); }, "", 1},
        {"Backspace is a control key",
         [](SpinEdit& s) {
             QTest::keyClicks(&s, "5");
             QTest::keyClick(&s, Qt::Key_Backspace);
         },
         "", 0},
        {"letter after a digit", [](SpinEdit& s) { QTest::keyClicks(&s, "1x"); }, "1", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HourField field;
        field.spin->clear();
        row.press(*field.spin);
        EXPECT_EQ(field.spin->text(), row.text);
        EXPECT_EQ(field.beeps, row.beeps);
    }
}

TEST(SpinEdit, CutAndPasteWork) {
    HourField field;
    field.spin->setText(QStringLiteral("12"));
    field.spin->selectAll();
    // The control shortcuts have to get past the typing filter, which is why the beep count is
    // still zero at the end.
    QTest::keyClick(field.spin, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.spin->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("7"));
    QTest::keyClick(field.spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.spin->text(), QStringLiteral("7"));
    EXPECT_EQ(field.beeps, 0);
}

}  // namespace
}  // namespace brontal
