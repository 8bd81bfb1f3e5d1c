#include "SoundChooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

#include "ui/ports/ZoomStyle.h"
#include "ui/ports/ZoomedFont.h"

namespace brontal {

namespace {

// The frame that the window manager puts around a window; nothing until it
// has been shown once.
QMargins FrameMargins(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

int Clamped(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

}  // namespace

QString ChooserFolder(const QString& soundPath) {
    if (!soundPath.isEmpty()) {
        const QFileInfo folder(QFileInfo(soundPath).absolutePath());
        if (folder.isDir()) return folder.absoluteFilePath();
    }
    return QDir::homePath();
}

SoundChooser::SoundChooser(QWidget* parent, int zoom, ZoomStyle* style) : QFileDialog(parent), zoom_(zoom) {
    setObjectName(QStringLiteral("OpenDialog1"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilter(QStringLiteral("WAV檔案 (*.wav)"));
    if (zoom_ != 1) zoomWidgets(style);
}

SoundChooser::~SoundChooser() {
    // Qt saves the shared settings as the dialog goes: give it back the
    // unzoomed sizes it read, so that no zoomed size outlives this run.
    if (sharedHeaderState_.isEmpty()) return;
    findChild<QTreeView*>()->header()->restoreState(sharedHeaderState_);
    auto* splitter = findChild<QSplitter*>();
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({sharedSidebarWidth_, std::max(0, sizes.value(0) + sizes.value(1) - sharedSidebarWidth_)});
}

// Everything is that many times the size that an unzoomed dialog gives it,
// with the sizes that Qt keeps in its shared settings taken as unzoomed ones.
void SoundChooser::zoomWidgets(ZoomStyle* style) {
    auto* list = findChild<QTreeView*>();
    auto* splitter = findChild<QSplitter*>();
    if (!list || !splitter) return;  // the desktop's own file dialog, which follows the desktop's scale
    QHeaderView* header = list->header();
    sharedHeaderState_ = header->saveState();
    QList<int> columns;
    for (int i = 0; i < header->count(); ++i) columns.append(header->isSectionHidden(i) ? 0 : header->sectionSize(i));
    // The sidebar is as wide as the settings say, else as wide as it asks to be.
    const QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
    sharedSidebarWidth_ = shared.value(QStringLiteral("FileDialog/sidebarWidth"), -1).toInt();
    if (sharedSidebarWidth_ < 0) sharedSidebarWidth_ = splitter->widget(0)->sizeHint().width();
    const QSize plainSize = sizeHint();

    setFont(ZoomedFont(QApplication::font(this), zoom_));
    if (style) style->applyTo(*this);
    for (int i = 0; i < header->count(); ++i)
        if (columns[i] > 0) header->resizeSection(i, columns[i] * zoom_);
    splitter->setSizes({sharedSidebarWidth_ * zoom_, (plainSize.width() - sharedSidebarWidth_) * zoom_});
    // The completion popup is a window of its own, which takes no font from the dialog.
    if (auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); nameBox && nameBox->completer()) {
        QAbstractItemView* popup = nameBox->completer()->popup();
        popup->setFont(ZoomedFont(QApplication::font(popup), zoom_));
        if (style) style->applyTo(*popup);
    }
    resize(plainSize * zoom_);
}

bool SoundChooser::choose(const QString& folder, QString& fileName) {
    preFill(folder, fileName);
    fitToScreen();
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) return false;
    fileName = selectedFiles().constFirst();
    return true;
}

void SoundChooser::preFill(const QString& folder, const QString& fileName) {
    setDirectory(folder);
    const QFileInfo file(fileName);
    const bool inFolder = !fileName.isEmpty() && QDir(file.absolutePath()) == QDir(folder);
    if (auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameBox->setText(inFolder ? file.fileName() : fileName);
    else if (inFolder)
        selectFile(fileName);  // the desktop's own dialog would go to the file's folder
}

// Within the available area of the screen of the window that opens it,
// frame included, and centred on that window where the room allows.
void SoundChooser::fitToScreen() {
    QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = opener ? opener->screen() : this->screen();
    const QRect area = screen->availableGeometry();
    QMargins frame = FrameMargins(*this);
    if (frame.isNull() && opener) frame = FrameMargins(*opener);
    resize(size().boundedTo(area.size().shrunkBy(frame)));
    QRect outer(QPoint(), size().grownBy(frame));
    outer.moveCenter(opener && opener->isVisible() ? opener->frameGeometry().center() : area.center());
    move(Clamped(outer.left(), area.left(), area.right() + 1 - outer.width()),
         Clamped(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
}

void SoundChooser::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // The window manager's frame is known once the window is on the screen:
    // fit once more by it, for a frame larger than the one guessed.
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
}

bool SoundChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        watched->removeEventFilter(this);
        fitToScreen();
    }
    return QFileDialog::eventFilter(watched, event);
}

void SoundChooser::done(int result) {
    // A completion popup still open would outlive the dialog and take the
    // next click and keys meant for the window below.
    hidePopups();
    QFileDialog::done(result);
}

void SoundChooser::hidePopups() {
    for (auto* completer : findChildren<QCompleter*>())
        if (completer->popup()->isVisible()) completer->popup()->hide();
}

}  // namespace brontal
