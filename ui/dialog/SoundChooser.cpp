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
#include <utility>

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

const QString kSharedSettings = QStringLiteral("QtProject");
const QString kHeaderKey = QStringLiteral("FileDialog/treeViewHeader");
const QString kSidebarKey = QStringLiteral("FileDialog/sidebarWidth");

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

// Everything is that many times the size that an unzoomed dialog gives it,
// with the sizes that Qt keeps in its shared settings taken as unzoomed ones.
void SoundChooser::zoomWidgets(ZoomStyle* style) {
    auto* list = findChild<QTreeView*>();
    auto* splitter = findChild<QSplitter*>();
    if (!list || !splitter) return;  // the desktop's own file dialog, which follows the desktop's scale
    keepSharedSizes();
    QHeaderView* header = list->header();
    QList<int> columns;
    for (int i = 0; i < header->count(); ++i) columns.append(header->isSectionHidden(i) ? 0 : header->sectionSize(i));
    // The sidebar is as wide as the shared settings say, else as wide as it asks to be.
    const QSettings shared(QSettings::UserScope, kSharedSettings);
    plainSidebarWidth_ = shared.value(kSidebarKey, splitter->widget(0)->sizeHint().width()).toInt();
    const QSize plainSize = sizeHint();

    setFont(ZoomedFont(QApplication::font(this), zoom_));
    if (style) style->applyTo(*this);
    for (int i = 0; i < header->count(); ++i)
        if (columns[i] > 0) header->resizeSection(i, columns[i] * zoom_);
    // The completion popup is a window of its own, which takes no font from the dialog.
    if (auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); nameBox && nameBox->completer()) {
        QAbstractItemView* popup = nameBox->completer()->popup();
        popup->setFont(ZoomedFont(QApplication::font(popup), zoom_));
        if (style) style->applyTo(*popup);
    }
    resize(plainSize * zoom_);
}

// Qt writes the sizes of the list and the sidebar to the settings that it
// shares between the user's Qt programs as the dialog goes. Once it has, they
// go back to what they were, so that only unzoomed sizes are ever kept there.
void SoundChooser::keepSharedSizes() {
    const QSettings shared(QSettings::UserScope, kSharedSettings);
    const QVariant header = shared.value(kHeaderKey);
    const QVariant sidebar = shared.value(kSidebarKey);
    connect(this, &QObject::destroyed, [header, sidebar] {
        QSettings shared(QSettings::UserScope, kSharedSettings);
        for (const auto& [key, value] : {std::pair{kHeaderKey, header}, {kSidebarKey, sidebar}}) {
            if (value.isValid())
                shared.setValue(key, value);
            else
                shared.remove(key);
        }
    });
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
    if (plainSidebarWidth_ >= 0) {
        // Laid out now at its size: the list takes what the sidebar leaves.
        auto* splitter = findChild<QSplitter*>();
        const int sidebar = plainSidebarWidth_ * zoom_;
        splitter->setSizes({sidebar, std::max(0, splitter->width() - splitter->handleWidth() - sidebar)});
        plainSidebarWidth_ = -1;
    }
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
