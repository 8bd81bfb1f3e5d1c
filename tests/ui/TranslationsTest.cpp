// Runs under LANG=zh_TW.UTF-8 (set by its main below): the standard dialogs
// speak Traditional Chinese from Qt's own translations, the program's
// captions stay as they are written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "tests/support/Fakes.h"
#include "ui/application/QtTranslations.h"
#include "ui/application/SystemServices.h"
#include "ui/dialog/TForm2.h"

namespace brontal {
namespace {

QStringList ButtonTexts(const QWidget& widget) {
    QStringList texts;
    for (const auto* button : widget.findChildren<QPushButton*>()) texts << button->text();
    return texts;
}

struct Translated : ::testing::Test {
    static void SetUpTestSuite() { LoadQtTranslations(*qApp); }
};

TEST_F(Translated, FileChooserOfTheDialogSpeaksTheDesktopsLanguage) {
    ClockState state;
    test::FakePlayer player;
    PosixFileProbe files;
    TForm2 form(state, player, files);
    form.show();
    struct Seen {
        QString title, lookIn, fileName, fileType;
        QStringList buttons;
    } seen;
    bool found = false;
    // The chooser runs modally from the browse button; it is read and closed from inside its loop.
    QTimer::singleShot(0, [&] {
        auto* chooser = form.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
        if (chooser == nullptr) return;
        found = true;
        seen.title = chooser->windowTitle();
        seen.lookIn = chooser->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
        seen.fileName = chooser->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
        seen.fileType = chooser->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text();
        seen.buttons = ButtonTexts(*chooser);
        chooser->reject();
    });
    form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    ASSERT_TRUE(found) << "the browse button opened no file chooser";
    EXPECT_EQ(seen.title, QString::fromUtf8("開啟"));
    EXPECT_EQ(seen.lookIn, QString::fromUtf8("尋找於："));
    EXPECT_EQ(seen.fileName, QString::fromUtf8("檔名(&N)："));
    EXPECT_EQ(seen.fileType, QString::fromUtf8("檔案型態："));
    EXPECT_TRUE(seen.buttons.contains(QString::fromUtf8("開啟(&O)"))) << seen.buttons.join(", ").toStdString();
    EXPECT_TRUE(seen.buttons.contains(QString::fromUtf8("取消"))) << seen.buttons.join(", ").toStdString();

    // The dialog's own captions are the program's and stay exactly as written.
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("響鬧設定      "));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("Button3"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("Button4"))->text(), QString::fromUtf8("取消 "));
}

TEST_F(Translated, ErrorBoxButtonSpeaksTheDesktopsLanguage) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Brontal"), QStringLiteral("x."), QMessageBox::Ok);
    EXPECT_EQ(ButtonTexts(box), QStringList{QString::fromUtf8("確定")});
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Brontal"));
}

// Installs a second translation in the process, so it comes last.
TEST(TranslatedRightToLeft, LayoutStaysLeftToRight) {
    LoadQtTranslations(*qApp, QLocale(QLocale::Hebrew, QLocale::Israel));
    QCoreApplication::processEvents();  // the language change
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Brontal"), QStringLiteral("x."), QMessageBox::Ok);
    ASSERT_NE(ButtonTexts(box), QStringList{QStringLiteral("OK")}) << "no Hebrew translation took effect";
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(box.layoutDirection(), Qt::LeftToRight);
}

}  // namespace
}  // namespace brontal

int main(int argc, char** argv) {
    // The desktop's language as a Traditional Chinese session sets it; nothing else overrides it.
    qputenv("LANG", "zh_TW.UTF-8");
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) qunsetenv(name);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
