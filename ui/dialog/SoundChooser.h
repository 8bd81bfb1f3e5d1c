#pragma once
// The file-open dialog of the alarm and chime sounds: Qt's file dialog, opened
// in the folder of the sound being replaced and kept within the available
// area of its screen. Under a zoom its texts, list columns, sidebar and
// completion popup are that many times larger; those sizes are its own for the
// run and never reach the file dialog settings that Qt shares between all the
// user's Qt programs, which keep the sizes of an unzoomed dialog.
#include <QFileDialog>

namespace brontal {

class ZoomStyle;

class SoundChooser final : public QFileDialog {
public:
    // `style` is the zoomed dialog's style, or null at zoom 1.
    SoundChooser(QWidget* parent, int zoom, ZoomStyle* style);

    // Runs modally in `folder` with the name box holding `fileName` (the name
    // alone when the file lies in that folder). On confirmation puts the
    // chosen full path into `fileName` and returns true.
    bool choose(const QString& folder, QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void zoomWidgets(ZoomStyle* style);
    void fitToScreen();
    void preFill(const QString& folder, const QString& fileName);
    void hidePopups();

    void keepSharedSizes();

    const int zoom_;
    // Under a zoom, the sidebar's unzoomed width, which it takes that many
    // times over once the dialog is laid out at its first showing.
    int plainSidebarWidth_ = -1;
};

// Where the chooser opens for a sound: the folder of `soundPath` when that is
// an existing folder, otherwise the user's home.
QString ChooserFolder(const QString& soundPath);

}  // namespace brontal
