#pragma once
// The alarm and chime settings dialog. The class, its controls and its
// handlers keep the names of the form they come from (TForm2, SpinEdit1,
// Button3Click), so the clock window and the tests can refer to each control
// by the name it has always had; each name is also the control's objectName.
#include <QDialog>
#include <string>

#include "clock/ClockState.h"
#include "clock/EnginePorts.h"
#include "ui/dialog/AlarmOptions.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brontal {

class GroupFrame;
class SoundChooser;
class SpinEdit;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // Reads the six alarm and chime fields of the state and the alarm's
    // options when shown, writes them on OK only, and previews through the
    // clock's one player. It is as many times larger as the clock's zoom
    // when it is made, or as large as fits the screen of its parent.
    TForm2(ClockState& state, Player& player, FileProbe& files, QWidget* parent = nullptr);

    // Controls, each in its parent's tab order.
    QCheckBox* CheckBox1;
    GroupFrame* GroupBox1;
    QLabel* Label4;
    SpinEdit* SpinEdit1;
    QLabel* Label1;
    SpinEdit* SpinEdit2;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    QPushButton* Button5;  // the alarm's options
    GroupFrame* GroupBox2;
    QLabel* Label3;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QPushButton* BitBtn2;
    QPushButton* Button3;
    QPushButton* Button4;
    QCheckBox* CheckBox2;
    // The one file-open dialog of both browse buttons, made when first asked for.
    SoundChooser* OpenDialog1 = nullptr;

    void FormShow();
    void CheckBox1Click();
    void CheckBox2Click();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button5Click();
    void Button3Click();
    void Button4Click();

protected:
    // Runs OpenDialog1 modally in `folder` with `fileName` pre-filled; on
    // confirmation puts the chosen full path into `fileName` and returns true.
    virtual bool runOpenDialog(const QString& folder, QString& fileName);
    // Says that a chosen or typed path was refused: a path with a line break
    // or a NUL could not be saved in the settings file. Throws PathError, for
    // the error box of the event dispatch.
    virtual void refusePath();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makeControls();
    void applyZoom();
    void placeControls();
    void orderTabs();
    void nameControls();
    void connectHandlers();
    void placeFirstTime();
    void centreOnScreen();
    void browseInto(QLineEdit& box);
    void preview(const QLineEdit& box, const std::string& shownFrom, const PlayStyle& style);
    void storeValues();
    void chimeTextEdited(const QString& text);

    ClockState& state_;
    const int zoom_;
    Player& player_;
    FileProbe& files_;
    // The file name that OpenDialog1 returned last during this run.
    QString lastOpenedFile_;
    // The stored paths as the boxes were filled from them.
    std::string shownAlarmFile_;
    std::string shownChimeFile_;
    // The alarm's options as shown or as the options dialog left them.
    AlarmOptionValues options_;
    // The chime box's last text that a path may hold, for a refused edit.
    QString lastChimeText_;
    bool placed_ = false;
};

}  // namespace brontal
