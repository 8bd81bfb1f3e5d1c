#include "TForm2.h"

#include <utility>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "clock/ClockError.h"
#include "clock/SoundErrorText.h"
#include "ui/dialog/DialogLayout.h"
#include "ui/dialog/GroupFrame.h"
#include "ui/dialog/PathText.h"
#include "ui/dialog/PlayPicture.h"
#include "ui/dialog/SoundChooser.h"
#include "ui/dialog/SpinEdit.h"
#include "ui/ports/ZoomStyle.h"

namespace brontal {

namespace {

const QRect kClientArea(0, 0, 346, 266);
constexpr QSize kPlayPictureSize(17, 17);

// The parent owns each control made here, so the dialog's plain pointers need no delete. A control
// made inside a group is also hidden with that group and placed relative to it.
template <class Control>
Control* Make(QWidget* parent, const char* name) {
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = Make<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QCheckBox* MakeSwitch(QWidget* parent, const char* name, const QString& text) {
    auto* box = Make<QCheckBox>(parent, name);
    box->setText(text);
    // Opaque, so the frame edge that it lies on does not run through its text.
    box->setAutoFillBackground(true);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = Make<QPushButton>(parent, name);
    button->setText(text);
    // Neither OK nor Cancel nor any other button is the default one.
    button->setAutoDefault(false);
    return button;
}

QPushButton* MakePlayButton(QWidget* parent, const char* name, int zoom) {
    auto* button = MakeButton(parent, name, QString());
    button->setIcon(QIcon(ZoomedPlayPicture(zoom)));
    button->setIconSize(kPlayPictureSize * zoom);
    return button;
}

QLineEdit* MakePathBox(QWidget* parent, const char* name, bool readOnly) {
    auto* box = Make<QLineEdit>(parent, name);
    box->setReadOnly(readOnly);
    QPalette palette = box->palette();
    // Given no colour group, setColor changes the active, inactive and disabled groups together,
    // so the box keeps its colour when the window loses focus.
    palette.setColor(QPalette::Base, palette.color(QPalette::Active, QPalette::Button));
    box->setPalette(palette);
    return box;
}

SpinEdit* MakeSpinEdit(QWidget* parent, const char* name, int maxValue) {
    auto* spin = new SpinEdit(0, maxValue, parent);
    spin->setObjectName(QLatin1String(name));
    // Two characters are enough for 23 and 59 but still admit 75, which is why Button3Click clamps
    // before the values are read.
    spin->setMaxLength(2);
    return spin;
}

}  // namespace

TForm2::TForm2(ClockState& state, Player& player, FileProbe& files, QWidget* parent)
    : QDialog(parent),
      state_(state),
      zoom_(FittingDialogZoom(IsZoomInRange(state.Zoom) ? state.Zoom : 1, kClientArea, parent)),
      player_(player),
      files_(files) {
    SetUpDialog(*this, QStringLiteral("Form2"), QStringLiteral("響鬧設定      "), zoom_);
    makeControls();
    applyZoom();
    placeControls();
    orderTabs();
    nameControls();
    connectHandlers();
}

void TForm2::makeControls() {
    CheckBox1 = MakeSwitch(this, "CheckBox1", QStringLiteral("響鬧設定          "));
    GroupBox1 = Make<GroupFrame>(this, "GroupBox1");
    Label4 = MakeLabel(GroupBox1, "Label4", QStringLiteral("時間"));
    SpinEdit1 = MakeSpinEdit(GroupBox1, "SpinEdit1", 23);
    Label1 = MakeLabel(GroupBox1, "Label1", QStringLiteral("："));
    SpinEdit2 = MakeSpinEdit(GroupBox1, "SpinEdit2", 59);
    Label2 = MakeLabel(GroupBox1, "Label2", QStringLiteral("WAV檔案名稱  "));
    Edit1 = MakePathBox(GroupBox1, "Edit1", true);
    Button1 = MakeButton(GroupBox1, "Button1", QStringLiteral("瀏覽..."));
    BitBtn1 = MakePlayButton(GroupBox1, "BitBtn1", zoom_);
    Button5 = MakeButton(GroupBox1, "Button5", QStringLiteral("選項..."));
    GroupBox2 = Make<GroupFrame>(this, "GroupBox2");
    Label3 = MakeLabel(GroupBox2, "Label3", QStringLiteral("WAV檔案名稱  "));
    Edit2 = MakePathBox(GroupBox2, "Edit2", false);
    Button2 = MakeButton(GroupBox2, "Button2", QStringLiteral("瀏覽..."));
    BitBtn2 = MakePlayButton(GroupBox2, "BitBtn2", zoom_);
    Button3 = MakeButton(this, "Button3", QStringLiteral("OK"));
    Button4 = MakeButton(this, "Button4", QStringLiteral("取消 "));
    CheckBox2 = MakeSwitch(this, "CheckBox2", QStringLiteral("每一個小時響鬧        "));
    // Each switch lies in front of its group's top edge.
    CheckBox1->raise();
    CheckBox2->raise();
}

// Under a zoom the style's sizes, the arrows and the frames' lines grow too.
void TForm2::applyZoom() {
    if (zoom_ == 1) return;
    auto* style = new ZoomStyle(zoom_);
    // setStyle takes no ownership, so the dialog as parent frees the style. runOpenDialog relies
    // on this parent too: its findChild finds the style here, and gives null at zoom 1.
    style->setParent(this);
    style->applyTo(*this);
    SpinEdit1->setZoom(zoom_);
    SpinEdit2->setZoom(zoom_);
    GroupBox1->setZoom(zoom_);
    GroupBox2->setZoom(zoom_);
}

void TForm2::placeControls() {
    struct Placement {
        QWidget* control;
        QRect designed;  // relative to the parent, for a 12-pixel text height
    };
    const Placement placements[] = {
        {CheckBox1, {16, 8, 129, 17}}, {GroupBox1, {8, 8, 329, 105}},  {Label4, {16, 32, 24, 12}},
        {SpinEdit1, {56, 24, 41, 21}}, {Label1, {105, 24, 8, 17}},     {SpinEdit2, {120, 24, 41, 21}},
        {Label2, {16, 56, 78, 12}},    {Edit1, {16, 72, 201, 20}},     {Button1, {264, 72, 51, 25}},
        {BitBtn1, {224, 72, 25, 25}},  {GroupBox2, {8, 128, 329, 97}}, {Label3, {16, 32, 78, 12}},
        {Edit2, {16, 48, 201, 20}},    {Button2, {264, 48, 51, 25}},   {BitBtn2, {224, 48, 25, 25}},
        {Button3, {168, 232, 75, 25}}, {Button4, {256, 232, 75, 25}},  {CheckBox2, {16, 128, 145, 17}},
        {Button5, {264, 22, 51, 25}},  // right of the time, above the browse button
    };
    const int lineHeight = fontMetrics().height();
    setFixedSize(GrownRect(kClientArea, lineHeight, zoom_).size());
    for (const auto& [control, designed] : placements) control->setGeometry(GrownRect(designed, lineHeight, zoom_));
    // Texts take the room they need, as self-sizing labels do.
    for (QWidget* text : std::initializer_list<QWidget*>{Label4, Label1, Label2, Label3, CheckBox1, CheckBox2})
        text->resize(text->size().expandedTo(text->sizeHint()));
}

// What a screen reader says of each control: the captions where they tell
// enough, and a name of its own for the fields and the buttons that are
// alike or show only a picture.
void TForm2::nameControls() {
    const std::pair<QWidget*, const char*> names[] = {
        {SpinEdit1, "響鬧的時"},           {SpinEdit2, "響鬧的分"},
        {Edit1, "響鬧的WAV檔案名稱"},      {Button1, "瀏覽響鬧的聲音檔"},
        {BitBtn1, "試聽響鬧的聲音"},       {Button5, "響鬧選項"},
        {Edit2, "報時的WAV檔案名稱"},      {Button2, "瀏覽報時的聲音檔"},
        {BitBtn2, "試聽報時的聲音"},
    };
    for (const auto& [control, name] : names) control->setAccessibleName(QString::fromUtf8(name));
}

void TForm2::orderTabs() {
    // The options' button comes last in the alarm group, after the controls it was made with.
    QWidget* const order[] = {CheckBox1, SpinEdit1, SpinEdit2, Edit1,   Button1, BitBtn1,  Button5,
                              Edit2,     Button2,   BitBtn2,   Button3, Button4, CheckBox2};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm2::connectHandlers() {
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm2::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm2::CheckBox2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm2::BitBtn2Click);
    connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (IsStorablePathText(text)) lastChimeText_ = text;
    });
    connect(Edit2, &QLineEdit::textEdited, this, &TForm2::chimeTextEdited);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
}

void TForm2::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // refilling the controls then would discard edits not yet stored.
    if (!event->spontaneous()) {
        FormShow();
        if (!placed_) placeFirstTime();
    }
    QDialog::showEvent(event);
}

void TForm2::placeFirstTime() {
    placed_ = true;
    centreOnScreen();
    // A window manager frames the window only as it maps it: centre once more
    // by the outer size when the window is first exposed.
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // Expose can come many times, so the filter removes itself after the first; otherwise the
        // dialog would jump back to the centre after the user had moved it.
        watched->removeEventFilter(this);
        centreOnScreen();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::FormShow() {
    SpinEdit1->setValue(state_.AlarmHour);
    SpinEdit2->setValue(state_.AlarmMinute);
    shownAlarmFile_ = state_.AlarmFile;
    shownChimeFile_ = state_.ChimeFile;
    Edit1->setText(PathText(shownAlarmFile_));
    Edit2->setText(PathText(shownChimeFile_));
    CheckBox1->setChecked(state_.AlarmOn != 0);
    CheckBox2->setChecked(state_.ChimeOn != 0);
    GroupBox1->setVisible(state_.AlarmOn != 0);
    GroupBox2->setVisible(state_.ChimeOn != 0);
    options_ = AlarmOptionsOf(state_);
}

void TForm2::CheckBox1Click() { GroupBox1->setVisible(CheckBox1->isChecked()); }

void TForm2::CheckBox2Click() { GroupBox2->setVisible(CheckBox2->isChecked()); }

void TForm2::Button1Click() { browseInto(*Edit1); }

void TForm2::Button2Click() { browseInto(*Edit2); }

// The alarm's file at the alarm's volume, as it will ring, without the fade;
// the chime at full volume, as it sounds.
void TForm2::BitBtn1Click() { preview(*Edit1, shownAlarmFile_, PlayStyle{.volumePercent = options_.volumePercent}); }

void TForm2::BitBtn2Click() { preview(*Edit2, shownChimeFile_, PlayStyle{}); }

// The options are edited as the other values are: kept here and stored with
// them on OK, gone with them on Cancel.
void TForm2::Button5Click() {
    AlarmOptions options(options_, Edit1->text(), player_, zoom_, this);
    if (options.exec() == QDialog::Accepted && options.builtInSoundChosen()) Edit1->clear();
}

void TForm2::Button3Click() {
    // As if the click had taken the focus off a spin edit: its text is clamped first.
    SpinEdit1->clampOnLeave();
    SpinEdit2->clampOnLeave();
    // The state is written before accept, so code that answers the accepted signal already finds
    // the new values.
    storeValues();
    accept();
}

void TForm2::Button4Click() { reject(); }

void TForm2::storeValues() {
    state_.AlarmHour = static_cast<std::uint16_t>(SpinEdit1->value());
    state_.AlarmMinute = static_cast<std::uint16_t>(SpinEdit2->value());
    state_.AlarmFile = PathBytes(Edit1->text(), shownAlarmFile_);
    state_.ChimeFile = PathBytes(Edit2->text(), shownChimeFile_);
    state_.AlarmOn = CheckBox1->isChecked() ? 1 : 0;
    state_.ChimeOn = CheckBox2->isChecked() ? 1 : 0;
    StoreAlarmOptions(options_, state_);
}

// The chooser opens in the folder of the sound in the box it fills, and its
// name box holds the file that it returned last, whichever button asked.
void TForm2::browseInto(QLineEdit& box) {
    // The chooser works on a copy, so a cancelled or refused choice leaves both the remembered
    // name and the box as they were.
    QString fileName = lastOpenedFile_;
    if (!runOpenDialog(ChooserFolder(box.text()), fileName)) return;
    if (!IsStorablePathText(fileName)) {
        refusePath();
        // refusePath is virtual, and an override may return instead of throwing; the refused path
        // must not reach the box even then.
        return;
    }
    lastOpenedFile_ = fileName;
    box.setText(fileName);
}

// The cursor goes back by as much as the text grew. Pasting 3 characters at position 5 of a
// 10-character path leaves it at 8, and 8 - (13 - 10) = 5.
void TForm2::chimeTextEdited(const QString& text) {
    if (IsStorablePathText(text)) return;
    // Typed or pasted: the box goes back to its text before the edit, and the
    // refusal is told from the event loop, outside the box's own handling.
    const int cursor = Edit2->cursorPosition() - static_cast<int>(text.size() - lastChimeText_.size());
    Edit2->setText(lastChimeText_);
    Edit2->setCursorPosition(std::max(0, cursor));
    QMetaObject::invokeMethod(this, &TForm2::refusePath, Qt::QueuedConnection);
}

void TForm2::refusePath() { throw PathError(); }

bool TForm2::runOpenDialog(const QString& folder, QString& fileName) {
    if (!OpenDialog1) OpenDialog1 = new SoundChooser(this, zoom_, findChild<ZoomStyle*>());
    return OpenDialog1->choose(folder, fileName);
}

void TForm2::preview(const QLineEdit& box, const std::string& shownFrom, const PlayStyle& style) {
    const std::string path = PathBytes(box.text(), shownFrom);
    if (!files_.isRegularFile(path)) return;
    try {
        player_.setFileName(path);
        player_.open();
    } catch (const AudioDeviceError& error) {
        throw AudioDeviceError(SoundErrorText(SoundUse::PreviewDevice, path, error.what()));
    } catch (const PlayerError& error) {
        throw PlayerError(SoundErrorText(SoundUse::Preview, path, error.what()));
    }
    player_.play(style);
}

// On a 1920 by 1080 screen, an outer size of 346 by 266 gives the offsets 787 and 407, added to
// the screen's own origin for desktops with several screens. The lower bound of 0 keeps the top
// left corner on the screen when the window is larger than it.
void TForm2::centreOnScreen() {
    const QRect screen = this->screen()->geometry();
    const QSize outer = frameGeometry().size();
    move(screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
         screen.y() + std::max(0, (screen.height() - outer.height()) / 2));
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // With no default and no cancel button, Enter presses only a push button
    // that has the focus, and Escape does nothing.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() emits the same signal as the mouse does. With the focus on a check box or text
        // box the cast gives null, and the key ends here.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        return;
    // Passed on to QDialog, Escape would reject the dialog.
    case Qt::Key_Escape: return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace brontal
