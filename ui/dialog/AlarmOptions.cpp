#include "AlarmOptions.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "clock/ClockError.h"
#include "clock/SoundErrorText.h"
#include "ui/dialog/DialogLayout.h"
#include "ui/dialog/PlayPicture.h"
#include "ui/dialog/SpinEdit.h"
#include "ui/ports/ZoomStyle.h"

namespace brontal {

namespace {

const QRect kClientArea(0, 0, 382, 296);
constexpr QSize kPlayPictureSize(17, 17);
const char* const kDayNames[7] = {"週一", "週二", "週三", "週四", "週五", "週六", "週日"};
constexpr int kDayColumn = 50;

template <class Control>
Control* Make(QWidget* parent, const QString& name) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    return control;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = Make<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = Make<QPushButton>(parent, name);
    button->setText(text);
    return button;
}

SpinEdit* MakeSpinEdit(QWidget* parent, const QString& name, int minValue, int maxValue, const QString& what) {
    auto* spin = new SpinEdit(minValue, maxValue, parent);
    spin->setObjectName(name);
    spin->setMaxLength(static_cast<int>(QString::number(maxValue).size()));
    spin->setAccessibleName(what);
    // Return is the dialog's: it presses OK.
    spin->passReturnToDialog();
    return spin;
}

int Clamped(const SpinEdit& spin) { return std::clamp(spin.value(), spin.minValue(), spin.maxValue()); }

}  // namespace

AlarmOptionValues AlarmOptionsOf(const ClockState& state) {
    return {state.AlarmDays, state.AlarmRingMinutes, state.SnoozeMinutes, state.AlarmVolume, state.AlarmFadeSeconds};
}

void StoreAlarmOptions(const AlarmOptionValues& values, ClockState& state) {
    state.AlarmDays = values.days;
    state.AlarmRingMinutes = values.ringMinutes;
    state.SnoozeMinutes = values.snoozeMinutes;
    state.AlarmVolume = values.volumePercent;
    state.AlarmFadeSeconds = values.fadeSeconds;
}

AlarmOptions::AlarmOptions(AlarmOptionValues& values, const QString& soundFile, Player& player, int zoom,
                           QWidget* parent)
    : QDialog(parent),
      values_(values),
      player_(player),
      zoom_(FittingDialogZoom(std::clamp(zoom, 1, 4), kClientArea, parent)),
      soundFile_(soundFile) {
    SetUpDialog(*this, QStringLiteral("AlarmOptions"), QStringLiteral("響鬧選項"), zoom_);
    makeControls();
    applyZoom();
    placeControls();
    orderTabs();
    connectHandlers();
    fill(soundFile);
}

void AlarmOptions::makeControls() {
    auto* daysLabel = MakeLabel(this, QStringLiteral("DaysLabel"), QStringLiteral("響鬧的日子"));
    for (std::size_t day = 0; day < dayBoxes.size(); ++day) {
        dayBoxes[day] = Make<QCheckBox>(this, QStringLiteral("DayBox%1").arg(day + 1));
        dayBoxes[day]->setText(QString::fromUtf8(kDayNames[day]));
    }
    daysLabel->setBuddy(dayBoxes[0]);
    everyDayButton = MakeButton(this, QStringLiteral("EveryDayButton"), QStringLiteral("每天"));
    weekdaysButton = MakeButton(this, QStringLiteral("WeekdaysButton"), QStringLiteral("平日"));
    weekendButton = MakeButton(this, QStringLiteral("WeekendButton"), QStringLiteral("週末"));
    noDayNote = MakeLabel(this, QStringLiteral("NoDayNote"), QStringLiteral("請至少選一天。"));

    struct Row {
        SpinEdit** spin;
        const char* name;
        int minValue, maxValue;
        const char* label;
        const char* unit;
        const char* what;
    };
    const Row rows[] = {
        {&ringMinutesEdit, "RingMinutesEdit", 1, 60, "響鬧持續", "分鐘", "響鬧持續的分鐘數"},
        {&snoozeMinutesEdit, "SnoozeMinutesEdit", 1, 60, "再響間隔", "分鐘", "再響間隔的分鐘數"},
        {&volumeEdit, "VolumeEdit", 1, 100, "音量", "%", "音量百分比"},
        {&fadeSecondsEdit, "FadeSecondsEdit", 0, 60, "淡入", "秒", "淡入的秒數"},
    };
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        auto* label = MakeLabel(this, name + QStringLiteral("Label"), QString::fromUtf8(row.label));
        *row.spin = MakeSpinEdit(this, name, row.minValue, row.maxValue, QString::fromUtf8(row.what));
        label->setBuddy(*row.spin);
        MakeLabel(this, name + QStringLiteral("Unit"), QString::fromUtf8(row.unit));
    }

    MakeLabel(this, QStringLiteral("SoundLabel"), QStringLiteral("響鬧聲音："));
    soundName = MakeLabel(this, QStringLiteral("SoundName"), QString());
    MakeLabel(this, QStringLiteral("ToneLabel"), QStringLiteral("內建聲音"));
    toneButton = MakeButton(this, QStringLiteral("ToneButton"), QString());
    toneButton->setIcon(QIcon(ZoomedPlayPicture(zoom_)));
    toneButton->setIconSize(kPlayPictureSize * zoom_);
    toneButton->setAccessibleName(QStringLiteral("試聽內建聲音"));
    toneButton->setToolTip(QStringLiteral("試聽內建聲音"));
    builtInSoundButton = MakeButton(this, QStringLiteral("BuiltInSoundButton"), QStringLiteral("使用內建聲音"));

    okButton = MakeButton(this, QStringLiteral("OkButton"), QStringLiteral("OK"));
    cancelButton = MakeButton(this, QStringLiteral("CancelButton"), QStringLiteral("取消"));
    // Return presses OK wherever the focus is but on another button, which
    // Return presses itself; Escape cancels.
    okButton->setDefault(true);
}

void AlarmOptions::applyZoom() {
    if (zoom_ == 1) return;
    auto* style = new ZoomStyle(zoom_);
    style->setParent(this);
    style->applyTo(*this);
    for (SpinEdit* spin : findChildren<SpinEdit*>()) spin->setZoom(zoom_);
}

void AlarmOptions::placeControls() {
    struct Placement {
        const char* name;
        QRect designed;  // for a 12-pixel text height
    };
    const Placement placements[] = {
        {"DaysLabel", {16, 10, 60, 12}},
        {"EveryDayButton", {16, 50, 56, 25}},
        {"WeekdaysButton", {80, 50, 56, 25}},
        {"WeekendButton", {144, 50, 56, 25}},
        {"NoDayNote", {212, 56, 154, 12}},
        {"RingMinutesEditLabel", {16, 92, 64, 12}},
        {"RingMinutesEdit", {88, 88, 49, 21}},
        {"RingMinutesEditUnit", {145, 92, 24, 12}},
        {"SnoozeMinutesEditLabel", {16, 118, 64, 12}},
        {"SnoozeMinutesEdit", {88, 114, 49, 21}},
        {"SnoozeMinutesEditUnit", {145, 118, 24, 12}},
        {"VolumeEditLabel", {16, 144, 64, 12}},
        {"VolumeEdit", {88, 140, 49, 21}},
        {"VolumeEditUnit", {145, 144, 24, 12}},
        {"FadeSecondsEditLabel", {16, 170, 64, 12}},
        {"FadeSecondsEdit", {88, 166, 49, 21}},
        {"FadeSecondsEditUnit", {145, 170, 24, 12}},
        {"SoundLabel", {16, 202, 64, 12}},
        {"SoundName", {88, 201, 278, 15}},  // a path in Latin and Han letters may take a taller line
        {"ToneLabel", {16, 230, 64, 12}},
        {"ToneButton", {88, 224, 25, 25}},
        {"BuiltInSoundButton", {120, 224, 96, 25}},
        {"OkButton", {204, 262, 75, 25}},
        {"CancelButton", {292, 262, 75, 25}},
    };
    const int lineHeight = fontMetrics().height();
    setFixedSize(GrownRect(kClientArea, lineHeight, zoom_).size());
    for (const auto& [name, designed] : placements)
        findChild<QWidget*>(QLatin1String(name))->setGeometry(GrownRect(designed, lineHeight, zoom_));
    for (std::size_t day = 0; day < dayBoxes.size(); ++day)
        dayBoxes[day]->setGeometry(
            GrownRect({16 + kDayColumn * static_cast<int>(day), 28, kDayColumn - 2, 17}, lineHeight, zoom_));
    // Texts take the room they need, as self-sizing labels do; the file's
    // name is cut to its place instead.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != soundName) label->resize(label->size().expandedTo(label->sizeHint()));
    for (QCheckBox* box : dayBoxes) box->resize(box->size().expandedTo(box->sizeHint()));
}

void AlarmOptions::orderTabs() {
    std::vector<QWidget*> order(dayBoxes.begin(), dayBoxes.end());
    for (QWidget* control : std::initializer_list<QWidget*>{
             everyDayButton, weekdaysButton, weekendButton, ringMinutesEdit, snoozeMinutesEdit, volumeEdit,
             fadeSecondsEdit, toneButton, builtInSoundButton, okButton, cancelButton})
        order.push_back(control);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void AlarmOptions::connectHandlers() {
    for (QCheckBox* box : dayBoxes) connect(box, &QCheckBox::toggled, this, &AlarmOptions::daysChanged);
    connect(everyDayButton, &QPushButton::clicked, this, [this] { choosePreset(kEveryDay); });
    connect(weekdaysButton, &QPushButton::clicked, this, [this] { choosePreset(kWeekdays); });
    connect(weekendButton, &QPushButton::clicked, this, [this] { choosePreset(kWeekend); });
    connect(toneButton, &QPushButton::clicked, this, &AlarmOptions::playTone);
    connect(builtInSoundButton, &QPushButton::clicked, this, &AlarmOptions::useBuiltInSound);
    connect(okButton, &QPushButton::clicked, this, &AlarmOptions::accept);
    connect(cancelButton, &QPushButton::clicked, this, &AlarmOptions::reject);
}

void AlarmOptions::fill(const QString& soundFile) {
    choosePreset(values_.days);
    ringMinutesEdit->setValue(values_.ringMinutes);
    snoozeMinutesEdit->setValue(values_.snoozeMinutes);
    volumeEdit->setValue(values_.volumePercent);
    fadeSecondsEdit->setValue(values_.fadeSeconds);
    soundFile_ = soundFile;
    showSoundName();
}

void AlarmOptions::choosePreset(std::uint8_t days) {
    for (std::size_t day = 0; day < dayBoxes.size(); ++day) dayBoxes[day]->setChecked(((days >> day) & 1U) != 0);
    daysChanged();
}

std::uint8_t AlarmOptions::tickedDays() const {
    std::uint8_t days = 0;
    for (std::size_t day = 0; day < dayBoxes.size(); ++day)
        if (dayBoxes[day]->isChecked()) days = static_cast<std::uint8_t>(days | (1U << day));
    return days;
}

// An alarm that is on rings on some day: with none ticked, OK waits for one.
void AlarmOptions::daysChanged() {
    const bool anyDay = tickedDays() != 0;
    okButton->setEnabled(anyDay);
    noDayNote->setVisible(!anyDay);
}

void AlarmOptions::showSoundName() {
    const bool builtIn = soundFile_.isEmpty();
    const QString shown = builtIn ? QStringLiteral("內建聲音") : soundFile_;
    soundName->setText(soundName->fontMetrics().elidedText(shown, Qt::ElideMiddle, soundName->width()));
    soundName->setToolTip(builtIn ? QString() : soundFile_);
    soundName->setAccessibleName(QStringLiteral("響鬧聲音：") + shown);
    builtInSoundButton->setEnabled(!builtIn);
}

// Once, at the volume in its box, without the fade: as the alarm will sound.
void AlarmOptions::playTone() {
    try {
        player_.openAlarmTone();
    } catch (const AudioDeviceError& error) {
        throw AudioDeviceError(SoundErrorText(SoundUse::PreviewDevice, std::string(), error.what()));
    } catch (const PlayerError& error) {
        throw PlayerError(SoundErrorText(SoundUse::AlarmTone, std::string(), error.what()));
    }
    player_.play(PlayStyle{.volumePercent = Clamped(*volumeEdit)});
}

void AlarmOptions::useBuiltInSound() {
    const bool hadFocus = builtInSoundButton->hasFocus();
    builtInChosen_ = true;
    soundFile_.clear();
    showSoundName();
    if (hadFocus) okButton->setFocus(Qt::TabFocusReason);
}

void AlarmOptions::accept() {
    const std::uint8_t days = tickedDays();
    if (days == 0) return;
    values_ = {days, Clamped(*ringMinutesEdit), Clamped(*snoozeMinutesEdit), Clamped(*volumeEdit),
               Clamped(*fadeSecondsEdit)};
    for (SpinEdit* spin : findChildren<SpinEdit*>()) spin->clampOnLeave();
    QDialog::accept();
}

}  // namespace brontal
