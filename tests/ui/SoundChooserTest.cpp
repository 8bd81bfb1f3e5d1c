#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>

#include "tests/support/Fakes.h"
#include "ui/application/SystemServices.h"
#include "ui/dialog/SoundChooser.h"
#include "ui/dialog/TForm2.h"
#include "ui/ports/ZoomStyle.h"

namespace brontal {
namespace {

// Every test starts with no file dialog settings of Qt's, in a folder of its own.
struct ChooserTest : ::testing::Test {
    QTemporaryDir config;
    QTemporaryDir sounds;
    // setPath affects only QSettings objects created after the call, so the redirect belongs in
    // the constructor, ahead of any chooser a test body makes.
    ChooserTest() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path()); }

    // A chooser as the dialog makes it, with the zoomed dialog's style under a zoom.
    struct Made {
        // Declared before the chooser so that it is destroyed after it: the chooser is handed a
        // plain pointer to this style, and members are destroyed in reverse order.
        std::unique_ptr<ZoomStyle> style;
        std::unique_ptr<SoundChooser> chooser;
    };
    static Made Make(int zoom, QWidget* opener = nullptr) {
        Made made;
        // At zoom 1 no style is made and the chooser receives a null pointer.
        if (zoom != 1) made.style = std::make_unique<ZoomStyle>(zoom);
        made.chooser = std::make_unique<SoundChooser>(opener, zoom, made.style.get());
        return made;
    }

    QString makeSound(const QString& name) {
        QString path = sounds.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        return path;
    }
};

// Runs the chooser as the dialog does; `inside` sees it open and ends it.
bool RunChooser(SoundChooser& chooser, const QString& folder, QString& fileName, const std::function<void()>& inside) {
    bool ran = false;
    // Queued before choose() because that call blocks. A zero timer fires once an event loop runs,
    // and here that is the loop inside choose(), so `inside` finds the chooser open. The captures
    // by reference hold because this function is still on the stack then.
    QTimer::singleShot(0, &chooser, [&] {
        ran = true;
        inside();
        // When `inside` has not ended the chooser itself, it is rejected here; otherwise choose()
        // would go on waiting.
        if (chooser.isVisible()) chooser.reject();
    });
    const bool confirmed = chooser.choose(folder, fileName);
    // Without this flag, a chooser that returned at once would skip the expectations in `inside`
    // and the test could still pass.
    EXPECT_TRUE(ran) << "the chooser did not open";
    return confirmed;
}

// This helper and the three after it dereference what they find without a null check, so they need
// a chooser whose child widgets already exist. The name box is found by object name, since a
// search by type alone could return another line edit.
QHeaderView& Columns(SoundChooser& chooser) { return *chooser.findChild<QTreeView*>()->header(); }
QSplitter& Splitter(SoundChooser& chooser) { return *chooser.findChild<QSplitter*>(); }
QLineEdit& NameBox(SoundChooser& chooser) { return *chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
QAbstractItemView& Popup(SoundChooser& chooser) { return *NameBox(chooser).completer()->popup(); }

// A QFont sized in points reports a pixel size of -1, and then the point size is used. Two results
// can be compared as a ratio only when both fonts are sized in the same unit.
qreal FontSize(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }

// What a chooser shows while it is open.
struct Seen {
    QList<int> columns;  // all but the last, which takes the rest of the list's width
    QStringList titles;
    int sidebar = 0;
    qreal listFont = 0, popupFont = 0;
    QRect frame;
};

Seen Look(SoundChooser& chooser, const QString& folder) {
    Seen seen;
    QString fileName;
    RunChooser(chooser, folder, fileName, [&] {
        QHeaderView& columns = Columns(chooser);
        // Stops one short of the end: with four columns, sections 0 to 2 are recorded, while the
        // title loop below covers all four.
        for (int i = 0; i + 1 < columns.count(); ++i) seen.columns.append(columns.sectionSize(i));
        for (int i = 0; i < columns.count(); ++i)
            seen.titles.append(columns.model()->headerData(i, Qt::Horizontal).toString());
        seen.sidebar = Splitter(chooser).sizes().constFirst();
        seen.listFont = FontSize(chooser.findChild<QTreeView*>()->font());
        seen.popupFont = FontSize(Popup(chooser).font());
        // The frame includes the window's decoration, so the check against the screen covers the
        // title bar too.
        seen.frame = chooser.frameGeometry();
    });
    return seen;
}

TEST_F(ChooserTest, UnderAZoomListSidebarAndPopupAreThatManyTimesLargerAndTheChooserFitsTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The fit checked below means something only on a screen of known size, so the test stops on
    // any other.
    ASSERT_EQ(area.size(), QSize(1280, 800)) << "the test's screen";
    // The window that opens the chooser stands in a corner, so the chooser cannot centre on it.
    QWidget opener;
    // For an area that starts at 0,0, right() is 1279 and bottom() is 799, which puts the opener
    // at 1219,759.
    opener.setGeometry(area.right() - 60, area.bottom() - 40, 50, 30);
    opener.show();
    auto plain = Make(1, &opener);
    const Seen one = Look(*plain.chooser, QDir::homePath());
    ASSERT_EQ(one.columns.size(), 3);
    // Starts at 1 although `one` was taken at that zoom: a second unzoomed chooser has to repeat
    // the sizes of the first.
    for (int zoom = 1; zoom <= 4; ++zoom) {
        SCOPED_TRACE(zoom);
        auto made = Make(zoom, &opener);
        const Seen seen = Look(*made.chooser, QDir::homePath());
        for (int i = 0; i < one.columns.size(); ++i) {
            EXPECT_EQ(seen.columns[i], zoom * one.columns[i]) << "column " << i;
            // Wide enough for its title, which an unzoomed width cuts short at zoom 3.
            EXPECT_GE(seen.columns[i], Columns(*made.chooser).fontMetrics().horizontalAdvance(seen.titles[i]))
                << seen.titles[i].toStdString();
        }
        EXPECT_EQ(seen.sidebar, zoom * one.sidebar);
        EXPECT_EQ(seen.listFont, zoom * one.listFont);
        EXPECT_EQ(seen.popupFont, zoom * one.popupFont);
        EXPECT_TRUE(area.contains(seen.frame))
            << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x" << seen.frame.height();
    }
}

TEST_F(ChooserTest, ZoomedSizesNeverReachTheSharedSettingsAndSavedOnesShowInProportion) {
    // An unzoomed chooser, widened by the user, leaves its sizes in the shared settings.
    Seen unzoomed;
    {
        auto plain = Make(1);
        QString fileName;
        // The chooser opens twice: here the sizes are changed while it is open, and the Look below
        // reads what a new opening shows. The enclosing block then destroys it, so whatever it
        // saves on closing or on destruction is in place before a zoomed chooser is made.
        RunChooser(*plain.chooser, QDir::homePath(), fileName, [&] {
            Columns(*plain.chooser).resizeSection(0, 300);
            Splitter(*plain.chooser).setSizes({123, 400});
        });
        unzoomed = Look(*plain.chooser, QDir::homePath());
    }
    // These guard the loop, whose expected values are multiples of 300 and 123.
    ASSERT_EQ(unzoomed.columns[0], 300);
    ASSERT_EQ(unzoomed.sidebar, 123);
    for (int zoom = 2; zoom <= 4; ++zoom) {
        SCOPED_TRACE(zoom);
        {
            auto made = Make(zoom);
            const Seen seen = Look(*made.chooser, QDir::homePath());
            // At zoom 2 this is 600 for the column and 246 for the sidebar; at zoom 4 it is 1200
            // and 492.
            EXPECT_EQ(seen.columns[0], zoom * 300);
            EXPECT_EQ(seen.sidebar, zoom * 123);
            // The user widens them under the zoom too; that stays with this run.
            QString fileName;
            RunChooser(*made.chooser, QDir::homePath(), fileName, [&] {
                // 1000 and 333 are neither the saved 300 and 123 nor a multiple of them by the
                // zoom, and dividing them by the zoom does not give 300 or 123 either. Either kind
                // of leak would therefore show in the unzoomed chooser made next.
                Columns(*made.chooser).resizeSection(0, 1000);
                Splitter(*made.chooser).setSizes({333, 400});
            });
        }
        auto plain = Make(1);
        const Seen after = Look(*plain.chooser, QDir::homePath());
        EXPECT_EQ(after.columns, unzoomed.columns);
        EXPECT_EQ(after.sidebar, 123);
    }
}

TEST_F(ChooserTest, CompletionPopupGoesWithTheChooserWhenEnterAcceptsATypedPath) {
    const QString chime = makeSound(QStringLiteral("chime.wav"));
    for (int zoom = 1; zoom <= 4; ++zoom) {
        SCOPED_TRACE(zoom);
        auto made = Make(zoom);
        QString fileName;
        bool popupShown = false;
        const bool confirmed = RunChooser(*made.chooser, QDir::homePath(), fileName, [&] {
            made.chooser->activateWindow();
            // A failed ASSERT returns from this lambda only. RunChooser then rejects the chooser,
            // and the checks after it still run and report.
            ASSERT_TRUE(QTest::qWaitForWindowActive(made.chooser.get()));
            QLineEdit& box = NameBox(*made.chooser);
            box.setFocus();
            QTest::keyClicks(&box, chime);
            // Runs the event loop until the popup shows or five seconds pass, because the
            // completion is not expected to be there as soon as the last key is sent.
            popupShown = QTest::qWaitFor([&] { return Popup(*made.chooser).isVisible(); }, 5000);
            // Keys go to the open popup first, as they do on a real display.
            QTest::keyClick(&Popup(*made.chooser), Qt::Key_Return);
        });
        EXPECT_TRUE(popupShown);
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(fileName, chime);
        EXPECT_FALSE(Popup(*made.chooser).isVisible());
        // An open popup widget would go on taking the application's input, so none may remain once
        // the chooser has closed.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(ChooserTest, OpensInTheGivenFolderWithTheFileReturnedLastInItsNameBox) {
    const QString here = makeSound(QStringLiteral("here.wav"));
    // This file is never created; the row needs just a path outside the opened folder.
    const QString elsewhere = QDir::home().filePath(QStringLiteral("elsewhere.wav"));
    const struct {
        const char* name;
        QString fileName;
        QString shown;
    } rows[] = {
        {"none returned yet", QString(), QString()},
        {"in the folder: its name", here, QStringLiteral("here.wav")},
        {"in another folder: its whole path", elsewhere, elsewhere},
    };
    // One chooser serves all the rows, so each opening has to replace the folder and name that the
    // one before left in it.
    auto made = Make(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QString fileName = row.fileName;
        QString folder, shown;
        RunChooser(*made.chooser, sounds.path(), fileName, [&] {
            folder = made.chooser->directory().absolutePath();
            shown = NameBox(*made.chooser).text();
        });
        EXPECT_EQ(folder, QDir(sounds.path()).absolutePath());
        EXPECT_EQ(shown, row.shown);
    }
}

TEST_F(ChooserTest, EachBrowseButtonStartsInTheFolderOfItsOwnSound) {
    const QString alarm = makeSound(QStringLiteral("alarm.wav"));
    QTemporaryDir other;
    // The chime file itself is not created, yet its folder exists, and that is enough for the
    // browse to start there.
    const QString chime = other.filePath(QStringLiteral("chime.wav"));
    // Here the folder `gone` is missing as well, and the row expects the home folder instead.
    const QString gone = sounds.filePath(QStringLiteral("gone/alarm.wav"));
    const struct {
        const char* name;
        QString alarmFile, chimeFile;
        QString alarmFolder, chimeFolder;
    } rows[] = {
        {"both chosen", alarm, chime, sounds.path(), other.path()},
        {"none chosen", QString(), QString(), QDir::homePath(), QDir::homePath()},
        {"a folder that is gone", gone, QString(), QDir::homePath(), QDir::homePath()},
        {"a file that is gone, its folder still there", sounds.filePath(QStringLiteral("old.wav")), QString(),
         sounds.path(), QDir::homePath()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClockState state;
        state.AlarmOn = state.ChimeOn = 1;
        state.AlarmFile = row.alarmFile.toStdString();
        state.ChimeFile = row.chimeFile.toStdString();
        test::FakePlayer player;
        PosixFileProbe files;
        // Stands in for the file dialog: it notes the folder it was asked to open and reports a
        // cancel, so the first browse leaves nothing behind that could change the second.
        struct Recording final : TForm2 {
            using TForm2::TForm2;
            std::vector<QString> folders;
            bool runOpenDialog(const QString& folder, QString&) override {
                folders.push_back(folder);
                return false;
            }
        } form(state, player, files);
        form.show();
        form.Button1Click();
        form.Button2Click();
        EXPECT_EQ(form.folders, (std::vector<QString>{row.alarmFolder, row.chimeFolder}));
    }
}

// The font of the menu that a right click opens, which runs modally or not;
// the test reads it and closes it once it is open.
qreal MenuFontOpenedBy(const std::function<void()>& rightClick) {
    qreal size = 0;
    bool seen = false;
    QTimer look;
    // Polling with a timer covers both kinds of menu. A modal one blocks inside rightClick() while
    // the timer fires in its loop; one that returns at once is met by the qWaitFor below.
    QObject::connect(&look, &QTimer::timeout, [&] {
        // `seen` makes sure that one menu alone is measured and closed.
        if (QWidget* menu = QApplication::activePopupWidget(); menu && !seen) {
            seen = true;
            size = FontSize(menu->font());
            menu->close();
        }
    });
    look.start(0);
    rightClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 5000)) << "no menu opened";
    return size;
}

TEST_F(ChooserTest, ContextMenusOfTheZoomedChooserAndDialogAreThatManyTimesLarger) {
    const qreal plain = FontSize(QApplication::font("QMenu"));
    for (int zoom = 1; zoom <= 4; ++zoom) {
        SCOPED_TRACE(zoom);
        ClockState state;
        state.Zoom = zoom;
        state.ChimeOn = 1;
        test::FakePlayer player;
        PosixFileProbe files;
        TForm2 form(state, player, files);
        form.show();
        // The dialog's zoom, which this screen holds at 2 at most.
        const int shown = form.font().pixelSize() / 12;
        EXPECT_EQ(shown, std::min(zoom, 2));
        EXPECT_EQ(MenuFontOpenedBy([&] {
                      QContextMenuEvent click(QContextMenuEvent::Mouse, {5, 5}, form.Edit2->mapToGlobal(QPoint(5, 5)));
                      QApplication::sendEvent(form.Edit2, &click);
                  }),
                  shown * plain)
            << "the chime box's menu";
        auto made = Make(zoom);
        QString fileName;
        qreal chooserMenu = 0;
        RunChooser(*made.chooser, QDir::homePath(), fileName, [&] {
            auto* list = made.chooser->findChild<QTreeView*>();
            chooserMenu = MenuFontOpenedBy([&] { emit list->customContextMenuRequested({5, 5}); });
        });
        EXPECT_EQ(chooserMenu, zoom * plain) << "the chooser's menu";
    }
}

}  // namespace
}  // namespace brontal
