#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>

#include "clock/ClockError.h"
#include "tests/support/Fakes.h"
#include "ui/application/SystemServices.h"
#include "ui/dialog/AlarmOptions.h"
#include "ui/dialog/DialogLayout.h"
#include "ui/dialog/GroupFrame.h"
#include "ui/dialog/SpinEdit.h"
#include "ui/dialog/TForm2.h"
#include "ui/ports/FittingZoom.h"

namespace brontal {
namespace {

// The dialog with its file-open dialog answered by the test: each browse
// takes the next answer (nothing: the user cancels) and records the folder
// the file dialog opened in and what it was pre-filled with.
class AnsweredForm2 final : public TForm2 {
public:
    using TForm2::TForm2;
    std::deque<std::optional<QString>> answers;
    std::vector<QString> prefills;
    std::vector<QString> folders;
    std::vector<std::string> refusals;

protected:
    bool runOpenDialog(const QString& folder, QString& fileName) override {
        folders.push_back(folder);
        // Recorded before the answer is written, because fileName is both the pre-filled name and
        // the result.
        prefills.push_back(fileName);
        const std::optional<QString> answer = answers.empty() ? std::nullopt : answers.front();
        // An empty queue and a queued nullopt both end as a cancel, and fileName then keeps its
        // value.
        if (!answers.empty()) answers.pop_front();
        if (answer) fileName = *answer;
        return answer.has_value();
    }
    // Records the refusal's message where the program would show it in a box.
    void refusePath() override {
        // The base version reports by throwing. Catching it here lets the caller carry on as it
        // would after the message, and keeps the text for the test.
        try {
            TForm2::refusePath();
        } catch (const PathError& error) {
            refusals.push_back(error.what());
        }
    }
};

// Opens the alarm's options with their button and runs `act` in them; what
// it leaves open is cancelled.
void WithOptions(TForm2& form, const std::function<void(AlarmOptions&)>& act) {
    bool ran = false;
    QTimer::singleShot(0, &form, [&] {
        auto* options = qobject_cast<AlarmOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        ran = true;
        act(*options);
        if (options->isVisible()) options->reject();
    });
    form.Button5->click();
    EXPECT_TRUE(ran);
}

struct Form2Test : ::testing::Test {
    QTemporaryDir folder;
    ClockState state;
    test::FakePlayer player;
    PosixFileProbe files;
    // Built from the three members above, so it has to come after them; it is also destroyed
    // before them.
    AnsweredForm2 form{state, player, files};

    Form2Test() {
        state.AlarmOn = 1;
        state.ChimeOn = 1;
        state.AlarmHour = 6;
        state.AlarmMinute = 45;
        state.AlarmFile = "/sounds/alarm.wav";
        state.ChimeFile = "/sounds/chime.wav";
    }
    void open() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    ~Form2Test() override {
        // Names that are no text in the locale are beyond QDir's clean-up.
        for (const auto& path : made) std::remove(path.c_str());
    }
    // A file in the temporary folder; the name is taken as bytes.
    std::string makeFile(const std::string& name) {
        std::string path = QFile::encodeName(folder.path()).toStdString() + "/" + name;
        std::ofstream(path) << "RIFF";
        made.push_back(path);
        return path;
    }
    std::vector<std::string> made;
    static QString text(const std::string& path) { return QString::fromStdString(path); }

    void withOptions(const std::function<void(AlarmOptions&)>& act) { WithOptions(form, act); }
};

// The controls as designed, relative to their parents, for a 12-pixel text height.
struct Designed {
    const char* name;
    const char* parent;
    QRect rect;
};
const Designed kDesigned[] = {
    {"CheckBox1", "Form2", {16, 8, 129, 17}},    {"GroupBox1", "Form2", {8, 8, 329, 105}},
    {"Label4", "GroupBox1", {16, 32, 24, 12}},   {"SpinEdit1", "GroupBox1", {56, 24, 41, 21}},
    {"Label1", "GroupBox1", {105, 24, 8, 17}},   {"SpinEdit2", "GroupBox1", {120, 24, 41, 21}},
    {"Label2", "GroupBox1", {16, 56, 78, 12}},   {"Edit1", "GroupBox1", {16, 72, 201, 20}},
    {"Button1", "GroupBox1", {264, 72, 51, 25}}, {"BitBtn1", "GroupBox1", {224, 72, 25, 25}},
    {"GroupBox2", "Form2", {8, 128, 329, 97}},   {"Label3", "GroupBox2", {16, 32, 78, 12}},
    {"Edit2", "GroupBox2", {16, 48, 201, 20}},   {"Button2", "GroupBox2", {264, 48, 51, 25}},
    {"BitBtn2", "GroupBox2", {224, 48, 25, 25}}, {"Button3", "Form2", {168, 232, 75, 25}},
    {"Button4", "Form2", {256, 232, 75, 25}},    {"CheckBox2", "Form2", {16, 128, 145, 17}},
    {"Button5", "GroupBox1", {264, 22, 51, 25}},
};

// Under a zoom, every place is that many times the designed one, for a text
// that many times as tall.
void ExpectPlacedAsDesigned(TForm2& form, int zoom) {
    SCOPED_TRACE(zoom);
    // Both the form and its controls are grown from the line height measured here, so the expected
    // places follow the font that is really in use.
    const int lineHeight = form.fontMetrics().height();
    EXPECT_EQ(form.font().pixelSize(), 12 * zoom);
    EXPECT_EQ(form.size(), GrownRect({0, 0, 346, 266}, lineHeight, zoom).size());
    // Equal limits mean that the user cannot resize the form.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    for (const auto& d : kDesigned) {
        SCOPED_TRACE(d.name);
        auto* control = form.findChild<QWidget*>(QLatin1String(d.name));
        // Ends the whole helper, since the lines after it dereference the control.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(d.parent));
        const QRect placed = GrownRect(d.rect, lineHeight, zoom);
        EXPECT_EQ(control->pos(), placed.topLeft());
        // Texts may take more room than designed; the other controls keep their size.
        const bool text = qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control);
        if (text) {
            EXPECT_GE(control->width(), placed.width());
            EXPECT_GE(control->height(), placed.height());
            // The extra height is limited: 2 pixels at zoom 1, 4 at zoom 2.
            EXPECT_LE(control->height(), placed.height() + 2 * zoom);
        } else {
            EXPECT_EQ(control->size(), placed.size());
        }
        // Nothing clipped: each text fits in its control.
        if (text) {
            EXPECT_LE(control->sizeHint().width(), control->width());
        }
        if (text || qobject_cast<QLineEdit*>(control)) {
            EXPECT_LE(control->sizeHint().height(), control->height());
        }
        if (auto* button = qobject_cast<QPushButton*>(control); button && !button->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(button);
            // Asks the style for the area inside the button's border, because the caption has to
            // fit there and not just within the outer size.
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), contents.width());
            EXPECT_LE(button->fontMetrics().height(), contents.height());
        }
    }
}

TEST_F(Form2Test, ControlsStandWhereDesignedWithRoomForTheirText) {
    ExpectPlacedAsDesigned(form, 1);
    // The zoom has to be set before the second form is built. `form` was built earlier and keeps
    // its unzoomed layout, so it can serve as the measure for the doubled indicator and icon
    // below.
    state.Zoom = 2;
    AnsweredForm2 zoomed{state, player, files};
    ExpectPlacedAsDesigned(zoomed, 2);
    auto* check = zoomed.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    EXPECT_EQ(check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check),
              2 * form.CheckBox1->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, form.CheckBox1));
    EXPECT_EQ(zoomed.BitBtn1->iconSize(), 2 * form.BitBtn1->iconSize());
}

TEST_F(Form2Test, CaptionTextsAndSettingsAreExact) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("響鬧設定      "));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(form.font().pixelSize(), 12);
    const std::pair<QAbstractButton*, QString> buttons[] = {
        {form.CheckBox1, QStringLiteral("響鬧設定          ")},
        {form.CheckBox2, QStringLiteral("每一個小時響鬧        ")},
        {form.Button1, QStringLiteral("瀏覽...")},
        {form.Button2, QStringLiteral("瀏覽...")},
        {form.Button3, QStringLiteral("OK")},
        {form.Button4, QStringLiteral("取消 ")},
        {form.Button5, QStringLiteral("選項...")},
        {form.BitBtn1, QString()},
        {form.BitBtn2, QString()},
    };
    for (const auto& [button, caption] : buttons) EXPECT_EQ(button->text(), caption) << caption.toStdString();
    const std::pair<QLabel*, QString> labels[] = {
        {form.Label4, QStringLiteral("時間")},
        {form.Label1, QString(QChar(0xFF1A))},
        {form.Label2, QStringLiteral("WAV檔案名稱  ")},
        {form.Label3, QStringLiteral("WAV檔案名稱  ")},
    };
    for (const auto& [label, caption] : labels) EXPECT_EQ(label->text(), caption) << caption.toStdString();
    EXPECT_TRUE(form.GroupBox1->title().isEmpty());
    EXPECT_TRUE(form.GroupBox2->title().isEmpty());
    for (auto* button : form.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
    EXPECT_TRUE(form.Edit1->isReadOnly());
    EXPECT_FALSE(form.Edit2->isReadOnly());
    for (auto* box : {form.Edit1, form.Edit2})
        EXPECT_EQ(box->palette().color(QPalette::Base), box->palette().color(QPalette::Button));
    EXPECT_EQ(std::pair(form.SpinEdit1->minValue(), form.SpinEdit1->maxValue()), std::pair(0, 23));
    EXPECT_EQ(std::pair(form.SpinEdit2->minValue(), form.SpinEdit2->maxValue()), std::pair(0, 59));
    EXPECT_EQ(form.SpinEdit1->maxLength(), 2);
    EXPECT_EQ(form.SpinEdit2->maxLength(), 2);
}

TEST_F(Form2Test, SwitchesLieInFrontOfTheirGroupsAndStayWhenTheGroupHides) {
    open();
    for (const auto& [box, group] : {std::pair{form.CheckBox1, form.GroupBox1}, {form.CheckBox2, form.GroupBox2}}) {
        // The switch must be a child of the form and not of the group it controls: hiding a group
        // hides its children, and the switch could then not bring the group back.
        EXPECT_EQ(box->parentWidget(), &form);
        // childAt returns the topmost visible child at a point. As designed, CheckBox1 has its
        // centre near 80,16, which GroupBox1 covers as well, so this proves the stacking order.
        EXPECT_EQ(form.childAt(box->geometry().center()), box);
        EXPECT_TRUE(group->geometry().contains(box->geometry().center()));
        box->click();
        EXPECT_FALSE(group->isVisible());
        EXPECT_TRUE(box->isVisible());
        box->click();
        EXPECT_TRUE(group->isVisible());
    }
}

// The controls that Tab visits, in order, starting from the first.
std::vector<QString> TabStops(TForm2& form) {
    std::vector<QString> stops;
    QWidget* w = form.CheckBox1;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form) && w->window() == &form)
            stops.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != form.CheckBox1);
    return stops;
}

TEST_F(Form2Test, TabOrderRunsThroughTheGroupsAndSkipsHiddenOnes) {
    open();
    EXPECT_EQ(form.focusWidget(), form.CheckBox1);
    EXPECT_EQ(TabStops(form),
              (std::vector<QString>{"CheckBox1", "SpinEdit1", "SpinEdit2", "Edit1", "Button1", "BitBtn1", "Button5",
                                    "Edit2", "Button2", "BitBtn2", "Button3", "Button4", "CheckBox2"}));
    form.CheckBox1->click();
    EXPECT_EQ(TabStops(form),
              (std::vector<QString>{"CheckBox1", "Edit2", "Button2", "BitBtn2", "Button3", "Button4", "CheckBox2"}));
}

TEST_F(Form2Test, PlayButtonsShowThePictureCentred) {
    for (auto* button : {form.BitBtn1, form.BitBtn2}) {
        EXPECT_EQ(button->iconSize(), QSize(17, 17));
        // Converted to a fixed 32-bit format with alpha so that the pixel values can be compared
        // directly.
        const QImage shown = button->icon().pixmap(17, 17).toImage().convertToFormat(QImage::Format_ARGB32);
        // qRgb gives full alpha, so this asks for opaque black, while the corner must be fully
        // transparent.
        EXPECT_EQ(shown.pixel(3, 3), qRgb(0, 0, 0));
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    }
}

TEST_F(Form2Test, ShowingFillsTheControlsFromTheState) {
    // Set after the form was built, so the unticked box and hidden group below show that opening
    // reads the current state.
    state.AlarmOn = 0;
    open();
    EXPECT_EQ(form.SpinEdit1->text(), "6");
    EXPECT_EQ(form.SpinEdit2->text(), "45");
    EXPECT_EQ(form.Edit1->text(), "/sounds/alarm.wav");
    EXPECT_EQ(form.Edit2->text(), "/sounds/chime.wav");
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_TRUE(form.CheckBox2->isChecked());
    EXPECT_FALSE(form.GroupBox1->isVisible());
    EXPECT_TRUE(form.GroupBox2->isVisible());
}

TEST_F(Form2Test, SwitchedOffGroupStillStoresItsValuesOnOk) {
    for (QCheckBox* box : {form.CheckBox1, form.CheckBox2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Both rounds use the same form and state, and the first round leaves one switch off, so
        // both are turned on again before opening.
        state.AlarmOn = state.ChimeOn = 1;
        open();
        form.SpinEdit1->setText("9");
        form.SpinEdit2->setText("15");
        form.Edit2->setText("/sounds/typed.wav");
        // The switch is clicked after the edits, so the values have to survive the hiding of their
        // group until OK reads them.
        box->click();
        form.Button3->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(state.AlarmOn, box == form.CheckBox1 ? 0 : 1);
        EXPECT_EQ(state.ChimeOn, box == form.CheckBox2 ? 0 : 1);
        EXPECT_EQ(state.AlarmHour, 9);
        EXPECT_EQ(state.AlarmMinute, 15);
        EXPECT_EQ(state.AlarmFile, "/sounds/alarm.wav");
        EXPECT_EQ(state.ChimeFile, "/sounds/typed.wav");
    }
}

TEST_F(Form2Test, CancelAndTheCloseBoxStoreNothingAndTheNextOpeningShowsTheStoredValues) {
    const struct {
        const char* name;
        std::function<void(TForm2&)> close;
    } rows[] = {
        {"Cancel", [](TForm2& f) { f.Button4->click(); }},
        {"close box", [](TForm2& f) { f.close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy of the whole state, so the comparison after closing covers every member that
        // ClockState compares, not just the edited ones.
        const ClockState before = state;
        open();
        form.SpinEdit1->setText("20");
        form.Edit2->setText("/elsewhere.wav");
        form.CheckBox1->click();
        form.answers = {QStringLiteral("/chosen.wav")};
        // Puts a chosen path into the alarm box. It too has to vanish with the cancel, which the
        // second opening checks.
        form.Button1Click();
        row.close(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(state, before);
        open();
        EXPECT_EQ(form.SpinEdit1->text(), "6");
        EXPECT_EQ(form.Edit1->text(), "/sounds/alarm.wav");
        EXPECT_EQ(form.Edit2->text(), "/sounds/chime.wav");
        EXPECT_TRUE(form.CheckBox1->isChecked());
        EXPECT_TRUE(form.GroupBox1->isVisible());
        form.Button4->click();
    }
}

TEST_F(Form2Test, EnterAndEscapePressNoButtonUnlessOneHasTheFocus) {
    open();
    form.Edit2->setFocus();
    // A dialog in Qt normally lets Enter press its default button and closes on Escape. Neither
    // may happen here, so the form stays open after both keys.
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    QTest::keyClick(form.Edit2, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.Button3->setFocus();
    QTest::keyClick(form.Button3, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.SpinEdit1->setText("7");
    // With the focus on OK, Enter does press it and the hour is stored, while Escape just above
    // did nothing.
    QTest::keyClick(form.Button3, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(state.AlarmHour, 7);
}

TEST_F(Form2Test, TimeFieldsShowAndStoreClampedValues) {
    const QString separator = QLocale().decimalPoint();
    const struct {
        const char* name;
        // A pointer to a member lets one table drive either field; `form.*row.field` picks it in
        // the loop.
        SpinEdit* TForm2::*field;
        QString typed;
        // False means OK is clicked while the field still has the focus. click() does not move the
        // focus, so the clamping cannot come from leaving the field and has to happen on OK
        // itself.
        bool leaveBeforeOk;
        QString shown;  // after leaving
        int stored;
    } rows[] = {
        {"99 in the hour", &TForm2::SpinEdit1, "99", true, "23", 23},
        {"99 in the minute", &TForm2::SpinEdit2, "99", true, "59", 59},
        {"-5 in the hour", &TForm2::SpinEdit1, "-5", true, "0", 0},
        {"-5 in the minute", &TForm2::SpinEdit2, "-5", true, "0", 0},
        {"99 with OK pressed in the field", &TForm2::SpinEdit1, "99", false, "23", 23},
        {"empty hour", &TForm2::SpinEdit1, "", true, "", 0},
        {"digit and the decimal separator", &TForm2::SpinEdit1, "7" + separator, true, "7" + separator, 0},
        {"a sign before the digit", &TForm2::SpinEdit1, "+7", true, "+7", 7},
        {"a minute in range", &TForm2::SpinEdit2, "5", false, "5", 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        open();
        SpinEdit* spin = form.*row.field;
        spin->setFocus();
        spin->clear();
        QTest::keyClicks(spin, row.typed);
        if (row.leaveBeforeOk) {
            // Tab moves the focus on, which rewrites a value out of range: 99 becomes 23 for the
            // hour but 59 for the minute.
            QTest::keyClick(spin, Qt::Key_Tab);
            EXPECT_EQ(spin->text(), row.shown);
        }
        form.Button3->click();
        EXPECT_EQ(spin->text(), row.shown);
        // Text and stored value may differ: "7" with the separator stays in the box but is no
        // integer, so 0 is stored.
        EXPECT_EQ(row.field == &TForm2::SpinEdit1 ? state.AlarmHour : state.AlarmMinute, row.stored);
        // Puts the fixture's time back so that the next row cannot pass on a value this one
        // stored.
        state.AlarmHour = 6;
        state.AlarmMinute = 45;
    }
}

TEST_F(Form2Test, PastedTextThatIsNoIntegerStoresZero) {
    for (const char* pasted : {"7,", "7.", "-"}) {
        SCOPED_TRACE(pasted);
        open();
        // setText does not go through key presses, so text that typing might not produce gets into
        // the field, as it does with a paste.
        form.SpinEdit1->setText(pasted);
        form.Button3->click();
        EXPECT_EQ(state.AlarmHour, 0);
    }
}

TEST_F(Form2Test, StoredTimeOutOfRangeShowsClampedAndIsStoredOnlyOnOk) {
    // 30 and 75 show as 23 and 59. Cancelling keeps the stored 30 and 75; only the second opening,
    // closed with OK, replaces them with what is shown.
    state.AlarmHour = 30;
    state.AlarmMinute = 75;
    open();
    EXPECT_EQ(form.SpinEdit1->text(), "23");
    EXPECT_EQ(form.SpinEdit2->text(), "59");
    form.Button4->click();
    EXPECT_EQ(state.AlarmHour, 30);
    EXPECT_EQ(state.AlarmMinute, 75);
    open();
    form.Button3->click();
    EXPECT_EQ(state.AlarmHour, 23);
    EXPECT_EQ(state.AlarmMinute, 59);
}

TEST_F(Form2Test, PreviewPlaysTheTextInTheBoxIfItNamesAFile) {
    const std::string wav = makeFile("preview.wav");
    const std::string folderPath = QFile::encodeName(folder.path()).toStdString();
    const struct {
        const char* name;
        std::function<void(AnsweredForm2&)> fill;
        // The preview to run, as a pointer to a member, so that rows can test either play button.
        void (TForm2::*preview)();
        std::vector<std::string> calls;
    } rows[] = {
        {"alarm file browsed, not yet stored",
         [&](AnsweredForm2& f) {
             // Queues the temporary file as the browse's answer and then browses, so the alarm box
             // holds a path that the state does not have yet.
             f.answers = {text(wav)};
             f.Button1Click();
         },
         &TForm2::BitBtn1Click,
         {"file " + wav, "open", "play"}},
        {"chime file typed",
         [&](AnsweredForm2& f) { f.Edit2->setText(text(wav)); },
         &TForm2::BitBtn2Click,
         {"file " + wav, "open", "play"}},
        {"empty box", [](AnsweredForm2& f) { f.Edit2->clear(); }, &TForm2::BitBtn2Click, {}},
        {"folder", [&](AnsweredForm2& f) { f.Edit2->setText(text(folderPath)); }, &TForm2::BitBtn2Click, {}},
        {"missing file",
         [&](AnsweredForm2& f) { f.Edit2->setText(text(folderPath + "/gone.wav")); },
         &TForm2::BitBtn2Click,
         {}},
        {"stored alarm file missing", [](AnsweredForm2&) {}, &TForm2::BitBtn1Click, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ClockState before = state;
        // The rows share one player, so the calls of the row before have to be dropped first.
        player.calls.clear();
        open();
        // Filling comes after opening, because showing the form overwrites the boxes with the
        // stored paths.
        row.fill(form);
        (form.*row.preview)();
        EXPECT_EQ(player.calls, row.calls);
        // A preview works on the text in the box and must not store it, whether or not anything
        // was played.
        EXPECT_EQ(state, before);
        EXPECT_TRUE(form.isVisible());
        form.Button4->click();
    }
}

TEST_F(Form2Test, PlayerErrorAtPreviewLeavesTheDialogOpenAndUnchanged) {
    const std::string wav = makeFile("broken.wav");
    // Makes the fake player refuse this path. The file does exist, so the preview gets as far as
    // the player before it fails.
    player.unplayable.insert(wav);
    open();
    form.Edit2->setText(text(wav));
    try {
        form.BitBtn2Click();
        // Reached only if the preview returns normally, which must count as a failure.
        ADD_FAILURE() << "the preview's error is raised";
    } catch (const PlayerError& e) {
        // The expected message has two parts: the dialog's own sentence with the path, then the
        // player's text after the full-width colon.
        EXPECT_EQ(std::string(e.what()), "試聽的聲音檔「" + wav + "」無法播放：cannot play " + wav)
            << "it names the preview and its file";
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Edit2->text(), text(wav));
    EXPECT_EQ(state.ChimeFile, "/sounds/chime.wav");
}

TEST_F(Form2Test, BrowsePreFillsTheFileNameReturnedLastWhicheverButtonAsked) {
    open();
    // One shared queue for both buttons: the first browse is answered, the second cancelled, the
    // third answered, and the fourth finds the queue empty.
    form.answers = {QStringLiteral("/a/alarm.wav"), std::nullopt, QStringLiteral("/a/chime.wav")};
    form.Button1Click();
    EXPECT_EQ(form.Edit1->text(), "/a/alarm.wav");
    form.Button2Click();  // cancelled
    EXPECT_EQ(form.Edit2->text(), "/sounds/chime.wav");
    form.Button2Click();
    EXPECT_EQ(form.Edit2->text(), "/a/chime.wav");
    form.Button1Click();  // no answer left: cancelled
    EXPECT_EQ(form.Edit1->text(), "/a/alarm.wav");
    // The first browse is pre-filled with nothing although an alarm file is stored. The second and
    // third both get the alarm path, since the cancel between them changed nothing, and the
    // fourth, from the alarm button, gets the chime path.
    EXPECT_EQ(form.prefills, (std::vector<QString>{"", "/a/alarm.wav", "/a/alarm.wav", "/a/chime.wav"}));
    form.Button3->click();
    EXPECT_EQ(state.AlarmFile, "/a/alarm.wav");
    EXPECT_EQ(state.ChimeFile, "/a/chime.wav");
}

// One text serves for both ways in: a path picked while browsing and one pasted into the chime
// box.
const std::string kRefusal = "這個檔案名稱含有換行字元或 NUL 字元，設定檔無法保存它，請選擇其他檔案";

TEST_F(Form2Test, BrowseRefusesAPathWithALineBreakAndSaysWhy) {
    open();
    // Taken in order by Button1, Button1, Button2 and Button2, so each button meets one refused
    // path and one good one.
    form.answers = {QStringLiteral("/a/first.wav"), QStringLiteral("/a/new\nline.wav"), QStringLiteral("/a/cr\r.wav"),
                    QStringLiteral("/a/last.wav")};
    form.Button1Click();
    form.Button1Click();
    EXPECT_EQ(form.Edit1->text(), "/a/first.wav");
    form.Button2Click();
    EXPECT_EQ(form.Edit2->text(), "/sounds/chime.wav");
    EXPECT_EQ(form.refusals, (std::vector<std::string>{kRefusal, kRefusal}));
    form.Button2Click();
    // The fourth browse is still pre-filled with the first path, as the two refused ones in
    // between were not remembered.
    EXPECT_EQ(form.prefills.back(), "/a/first.wav") << "a refused path is not the one returned last";
    form.Button3->click();
    EXPECT_EQ(state.AlarmFile, "/a/first.wav");
    EXPECT_EQ(state.ChimeFile, "/a/last.wav");
}

TEST_F(Form2Test, ChimeBoxRefusesAPastedLineBreakOrNulAndSaysWhy) {
    open();
    form.Edit2->setFocus();
    // The position is set so that the checks can tell a refused paste from one that moved the
    // cursor, and so that the "x" typed later has a known place.
    form.Edit2->setCursorPosition(8);  // after "/sounds/"
    // A line feed inside the text, a carriage return at its end and a single NUL; each must be
    // refused as a whole, not pasted without the bad character.
    for (const QString& pasted : {QStringLiteral("a\nb"), QStringLiteral("c\r"), QString(QChar(0))}) {
        QGuiApplication::clipboard()->setText(pasted);
        form.Edit2->paste();
        EXPECT_EQ(form.Edit2->text(), "/sounds/chime.wav");
        EXPECT_EQ(form.Edit2->cursorPosition(), 8);
    }
    // Pending events run first, so that a refusal raised from a queued call is counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.refusals, (std::vector<std::string>{kRefusal, kRefusal, kRefusal}));
    // Lands at position 8, right after "/sounds/", which shows that the box still takes ordinary
    // typing after three refusals.
    QTest::keyClicks(form.Edit2, "x");
    EXPECT_EQ(form.Edit2->text(), "/sounds/xchime.wav");
    form.Button3->click();
    EXPECT_EQ(state.ChimeFile, "/sounds/xchime.wav");
}

TEST_F(Form2Test, OnlyTheChimeBoxTakesTyping) {
    open();
    for (QLineEdit* box : {form.Edit1, form.Edit2}) {
        box->setFocus();
        // False moves the cursor without selecting; with a selection the "x" would replace text
        // instead of being added at the end.
        box->end(false);
        QTest::keyClicks(box, "x");
    }
    // The alarm box is read-only, so the same key leaves it alone, and its path can change only by
    // browsing.
    EXPECT_EQ(form.Edit1->text(), "/sounds/alarm.wav");
    EXPECT_EQ(form.Edit2->text(), "/sounds/chime.wavx");
    form.Button3->click();
    EXPECT_EQ(state.AlarmFile, "/sounds/alarm.wav");
    EXPECT_EQ(state.ChimeFile, "/sounds/chime.wavx");
}

TEST_F(Form2Test, PathThatIsNoTextInTheLocaleKeepsItsBytes) {
    // The escape ends before "v", which is no hex digit, so the name holds the single byte E9.
    // Followed by "v", that byte is not valid UTF-8.
    const std::string latin1 = makeFile("r\xe9veil.wav");
    state.ChimeFile = latin1;
    open();
    form.BitBtn2Click();
    // The player must get the original bytes although the box can show them only as text; OK must
    // likewise store them unchanged when the box was not edited.
    EXPECT_EQ(player.file, latin1);
    form.Button3->click();
    EXPECT_EQ(state.ChimeFile, latin1);
}

TEST_F(Form2Test, FirstOpeningCentresLaterOnesReturnWhereLeft) {
    open();
    const QRect screen = form.screen()->geometry();
    const QRect outer = form.frameGeometry();
    // The frame is centred, not the area inside it, and on the whole screen. A frame 346 wide on a
    // screen 1280 wide, for example, starts at (1280 - 346) / 2 = 467.
    EXPECT_EQ(outer.topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                      screen.y() + (screen.height() - outer.height()) / 2));
    // Moved while open; the next two openings have to return here, one after OK and one after
    // Cancel.
    form.move(10, 20);
    form.Button3->click();
    open();
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    form.Button4->click();
    open();
    EXPECT_EQ(form.pos(), QPoint(10, 20));
}

TEST_F(Form2Test, ModalShowKeepsTimersRunningAndEndsWithOk) {
    int ticks = 0;
    QTimer clockTimer;
    QObject::connect(&clockTimer, &QTimer::timeout, [&] { ++ticks; });
    clockTimer.start(5);
    // Queued before exec(), which blocks until the dialog ends. The 60 ms leave the 5 ms timer
    // several chances to fire first, and the click on OK is what ends exec().
    QTimer::singleShot(60, &form, [&] {
        form.SpinEdit1->setText("11");
        form.Button3->click();
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    // Asks just for some tick, because the exact number depends on how busy the machine is.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(state.AlarmHour, 11);
}

// The options' button stands in the alarm group, in the room to the right
// of the time, over no other control and clear of the switch on the group's edge.
TEST_F(Form2Test, OptionsButtonStandsInTheAlarmGroupOverNothing) {
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        state.Zoom = zoom;
        AnsweredForm2 zoomed{state, player, files};
        const QRect button = zoomed.Button5->geometry();
        EXPECT_EQ(zoomed.Button5->parentWidget(), zoomed.GroupBox1);
        EXPECT_TRUE(zoomed.GroupBox1->contentsRect().contains(button));
        for (QWidget* other : zoomed.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != zoomed.Button5) {
                EXPECT_FALSE(other->geometry().intersects(button)) << other->objectName().toStdString();
            }
        const QRect checkBox(zoomed.GroupBox1->mapFrom(&zoomed, zoomed.CheckBox1->pos()), zoomed.CheckBox1->size());
        EXPECT_FALSE(checkBox.intersects(button));
    }
}

// The options show what is stored, and are stored with the rest on OK:
// Cancel in either dialog keeps the state as it was.
TEST_F(Form2Test, OptionsAreStoredWithTheOtherValuesOnOkOnly) {
    state.AlarmDays = kWeekend;
    state.AlarmRingMinutes = 3;
    state.SnoozeMinutes = 7;
    state.AlarmVolume = 40;
    state.AlarmFadeSeconds = 12;
    const auto edit = [](AlarmOptions& o) {
        EXPECT_FALSE(o.dayBoxes[0]->isChecked());
        EXPECT_TRUE(o.dayBoxes[5]->isChecked());
        EXPECT_EQ(o.ringMinutesEdit->text(), "3");
        EXPECT_EQ(o.snoozeMinutesEdit->text(), "7");
        EXPECT_EQ(o.volumeEdit->text(), "40");
        EXPECT_EQ(o.fadeSecondsEdit->text(), "12");
        o.weekdaysButton->click();
        o.ringMinutesEdit->setText("30");
        o.snoozeMinutesEdit->setText("15");
        o.volumeEdit->setText("50");
        o.fadeSecondsEdit->setText("60");
    };
    const struct {
        const char* name;
        bool optionsOk;
        bool formOk;
    } rows[] = {{"options cancelled", false, true}, {"alarm dialog cancelled", true, false}, {"both OK", true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ClockState before = state;
        open();
        withOptions([&](AlarmOptions& o) {
            edit(o);
            (row.optionsOk ? o.okButton : o.cancelButton)->click();
        });
        (row.formOk ? form.Button3 : form.Button4)->click();
        if (row.optionsOk && row.formOk) {
            ClockState expected = before;
            expected.AlarmDays = kWeekdays;
            expected.AlarmRingMinutes = 30;
            expected.SnoozeMinutes = 15;
            expected.AlarmVolume = 50;
            expected.AlarmFadeSeconds = 60;
            EXPECT_EQ(state, expected);
        } else {
            EXPECT_EQ(state, before);
        }
    }
}

// Once a file was chosen, the options take the alarm back to the built-in
// sound: the file box empties, and OK stores no file.
TEST_F(Form2Test, BuiltInSoundEmptiesTheAlarmFileOnceBothDialogsSayOk) {
    open();
    withOptions([](AlarmOptions& o) {
        o.builtInSoundButton->click();
        o.cancelButton->click();
    });
    EXPECT_EQ(form.Edit1->text(), "/sounds/alarm.wav");
    withOptions([](AlarmOptions& o) {
        EXPECT_EQ(o.soundName->text(), "/sounds/alarm.wav");
        o.builtInSoundButton->click();
        o.okButton->click();
    });
    EXPECT_EQ(form.Edit1->text(), QString());
    withOptions([](AlarmOptions& o) { EXPECT_FALSE(o.builtInSoundButton->isEnabled()); });
    form.Button3->click();
    EXPECT_EQ(state.AlarmFile, "");
}

// The alarm's file is heard at the alarm's volume as the options have it,
// without the fade; the chime at full volume; a missing audio device is
// named as such.
TEST_F(Form2Test, AlarmPreviewPlaysAtTheAlarmsVolume) {
    const std::string wav = makeFile("wake.wav");
    state.AlarmFile = wav;
    state.ChimeFile = wav;
    state.AlarmVolume = 80;
    state.AlarmFadeSeconds = 30;
    open();
    form.BitBtn1Click();
    EXPECT_EQ(player.calls.back(), "play at 80% fade 0 s");
    withOptions([](AlarmOptions& o) {
        o.volumeEdit->setText("50");
        o.okButton->click();
    });
    form.BitBtn1Click();
    form.BitBtn2Click();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"file " + wav, "open", "play at 80% fade 0 s", "file " + wav,
                                                      "open", "play at 50% fade 0 s", "file " + wav, "open", "play"}));
    EXPECT_EQ(state.AlarmVolume, 80) << "stored only on OK";
}

TEST_F(Form2Test, PreviewWithoutAnAudioDeviceBlamesTheDevice) {
    struct DeviceLessPlayer final : Player {
        void setFileName(const std::string&) override {}
        void open() override { throw AudioDeviceError("Audio target 'pulse' not available"); }
        void openAlarmTone() override { open(); }
        void play(const PlayStyle&) override {}
        void close() override {}
        bool isPlaying() override { return false; }
        void stop() override {}
    } deviceLess;
    state.AlarmFile = makeFile("wake.wav");
    AnsweredForm2 withoutDevice{state, deviceLess, files};
    withoutDevice.FormShow();
    try {
        withoutDevice.BitBtn1Click();
        ADD_FAILURE() << "the error is raised for the error box";
    } catch (const AudioDeviceError& e) {
        EXPECT_EQ(std::string(e.what()), "音效裝置無法使用，無法試聽：Audio target 'pulse' not available");
    }
}

// Zoomed beyond the available area of its screen (1280 x 800 here), the
// dialog is drawn at the largest zoom that fits, frame included, laid out as
// at that zoom.
TEST_F(Form2Test, TakesTheLargestZoomThatFitsTheScreen) {
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const auto& [wanted, shown] : {std::pair{1, 1}, {2, 2}, {3, 2}, {4, 2}}) {
        SCOPED_TRACE(wanted);
        state.Zoom = wanted;
        AnsweredForm2 zoomed{state, player, files};
        ExpectPlacedAsDesigned(zoomed, shown);
        const QSize outer = zoomed.size().grownBy(kExpectedDialogFrame);
        EXPECT_LE(outer.width(), room.width());
        EXPECT_LE(outer.height(), room.height());
        zoomed.show();
        WithOptions(zoomed, [shown = shown](AlarmOptions& o) { EXPECT_EQ(o.zoom(), shown); });
        zoomed.hide();
    }
}

}  // namespace
}  // namespace brontal
