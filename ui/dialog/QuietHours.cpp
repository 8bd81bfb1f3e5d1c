#include "QuietHours.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/dialog/DialogLayout.h"
#include "ui/dialog/SpinEdit.h"
#include "ui/ports/ZoomStyle.h"

namespace brontal {
namespace {

// The designed client area at zoom 1, for the fitting zoom.
const QRect kClientArea(0, 0, 260, 130);

SpinEdit* HourEdit(QWidget* parent, const QString& name, int zoom) {
    auto* edit = new SpinEdit(0, 23, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(name == QLatin1String("FromEdit") ? QStringLiteral("靜音開始的時") : QStringLiteral("靜音結束的時"));
    edit->setZoom(zoom);
    edit->passReturnToDialog();
    edit->setFixedWidth(56 * zoom);
    return edit;
}

}  // namespace

QuietHours::QuietHours(ClockState& state, int zoom, QWidget* parent) : QDialog(parent), state_(state) {
    const int fitted = FittingDialogZoom(std::clamp(zoom, 1, 4), kClientArea, parent);
    SetUpDialog(*this, QStringLiteral("QuietHours"), QStringLiteral("報時靜音時段"), fitted);
    fromEdit = HourEdit(this, QStringLiteral("FromEdit"), fitted);
    toEdit = HourEdit(this, QStringLiteral("ToEdit"), fitted);
    auto* fromLabel = new QLabel(QStringLiteral("從"), this);
    fromLabel->setBuddy(fromEdit);
    auto* toLabel = new QLabel(QStringLiteral("到"), this);
    toLabel->setBuddy(toEdit);
    auto* note = new QLabel(QStringLiteral("這段時間不報時，到結束的那一時為止（不含）。\n兩個時間相同表示不設靜音時段。"), this);
    note->setObjectName(QStringLiteral("Note"));
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12 * fitted, 10 * fitted, 12 * fitted, 10 * fitted);
    grid->setSpacing(6 * fitted);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(fromEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("時"), this), 0, 2);
    grid->addWidget(toLabel, 1, 0);
    grid->addWidget(toEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("時"), this), 1, 2);
    grid->addWidget(note, 2, 0, 1, 4);
    grid->addWidget(buttons, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);  // a dialog of its contents' size
    if (fitted > 1) {
        auto* style = new ZoomStyle(fitted);
        style->setParent(this);
        style->applyTo(*this);
    }
    setTabOrder(fromEdit, toEdit);
    setTabOrder(toEdit, okButton);
    setTabOrder(okButton, cancelButton);
    fromEdit->setValue(state.QuietFrom);
    toEdit->setValue(state.QuietTo);
}

void QuietHours::accept() {
    state_.QuietFrom = std::clamp(fromEdit->value(), 0, 23);
    state_.QuietTo = std::clamp(toEdit->value(), 0, 23);
    QDialog::accept();
}

}  // namespace brontal
