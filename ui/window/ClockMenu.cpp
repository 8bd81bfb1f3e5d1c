#include "ClockMenu.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QWidgetAction>

#include "ui/ports/FittingZoom.h"
#include "ui/ports/ZoomedFont.h"

namespace brontal {
namespace {

// The view's length is passed along because a string_view need not end in a null byte.
QString Caption(std::string_view caption) {
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// An entry's action goes by its component's name, as the form's handlers do.
QAction* Named(QAction* action, std::string_view name) {
    action->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    return action;
}

// Gives -1 for an item the table lacks; test for it before the cast to size_t, which would make it
// a huge index.
template <typename Table>
int IndexOf(const Table& table, MenuItem item) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].item == item) return static_cast<int>(i);
    return -1;
}

}  // namespace

ClockMenu::ClockMenu(QWidget* parent)
    : QMenu(parent),
      style_(new MenuTickStyle),
      characterMenu_(new QMenu(this)),
      picker_(new CharacterPicker),
      snoozeMenu_(new QMenu(this)),
      desktopMenu_(new QMenu(this)),
      opacityMenu_(new QMenu(this)) {
    style_->setParent(this);
    for (QWidget* widget :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(characterMenu_), static_cast<QWidget*>(picker_)})
        widget->setStyle(style_);
    for (QMenu* submenu : {snoozeMenu_, desktopMenu_, opacityMenu_}) submenu->setStyle(style_);
    for (QMenu* menu : {static_cast<QMenu*>(this), characterMenu_, snoozeMenu_, desktopMenu_, opacityMenu_})
        menu->installEventFilter(this);
    auto* pickerAction = new QWidgetAction(characterMenu_);
    pickerAction->setDefaultWidget(picker_);
    characterMenu_->addAction(pickerAction);
    // The keyboard reaches the entries once the submenu is open; opened from
    // the keyboard, it starts on the first entry.
    connect(characterMenu_, &QMenu::aboutToShow, picker_, [this] {
        picker_->setFocus(Qt::PopupFocusReason);
        picker_->setHighlighted(openedByKeyboard_ ? 0 : -1);
        openedByKeyboard_ = false;
    });
    picker_->onChosen = [this](MenuItem item) {
        characterMenu_->hide();
        hide();
        chosen(item);
    };

    for (std::size_t i = 0; i < kSoundMenu.size(); ++i) {
        QAction* action = nullptr;
        if (kSoundMenu[i].kind == EntryKind::Submenu) {
            snoozeMenu_->setTitle(Caption(kSoundMenu[i].caption));
            action = addMenu(snoozeMenu_);
        } else {
            action = addAction(Caption(kSoundMenu[i].caption));
            connect(action, &QAction::triggered, this, [this, i] { chosen(kSoundMenu[i].item); });
        }
        action->setVisible(false);
        soundActions_[i] = Named(action, kSoundMenu[i].name);
    }
    for (QAction*& action : snoozeActions_) {
        action = snoozeMenu_->addAction(QString());
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, action] {
            const int minutes = action->data().toInt();
            hide();
            later([this, minutes] {
                if (onSnooze) onSnooze(minutes);
            });
        });
    }
    soundSeparator_ = addSeparator();
    soundSeparator_->setVisible(false);

    for (std::size_t i = 0; i < kDesktopMenu.size(); ++i) {
        const MenuEntry& entry = kDesktopMenu[i];
        if (entry.kind == EntryKind::Submenu) {
            opacityMenu_->setTitle(Caption(entry.caption));
            desktopActions_[i] = Named(desktopMenu_->addMenu(opacityMenu_), entry.name);
        } else {
            desktopActions_[i] = addEntry(*desktopMenu_, entry);
        }
    }
    auto* opacities = new QActionGroup(opacityMenu_);
    for (std::size_t i = 0; i < kOpacities.size(); ++i) {
        QAction* action = opacityMenu_->addAction(Caption(OpacityCaption(kOpacities[i])));
        action->setCheckable(true);
        opacities->addAction(action);
        connect(action, &QAction::triggered, this, [this, percent = kOpacities[i]] {
            hide();
            later([this, percent] {
                if (onOpacity) onOpacity(percent);
            });
        });
        opacityActions_[i] = action;
    }

    for (std::size_t i = 0; i < kTopLevelMenu.size(); ++i) {
        const MenuEntry& entry = kTopLevelMenu[i];
        QAction* action = nullptr;
        switch (entry.kind) {
        case EntryKind::Separator: action = addSeparator(); break;
        case EntryKind::Submenu: {
            QMenu* submenu = entry.item == MenuItem::Characters ? characterMenu_ : desktopMenu_;
            submenu->setTitle(Caption(entry.caption));
            action = addMenu(submenu);
            break;
        }
        case EntryKind::Command:
        case EntryKind::Toggle: action = addEntry(*this, entry); break;
        }
        actions_[i] = Named(action, entry.name);
        if (entry.item == MenuItem::AlarmSettings) {
            skipAction_ = Named(addAction(Caption(kSkipEntry.caption)), kSkipEntry.name);
            skipAction_->setCheckable(true);
            skipAction_->setVisible(false);
            connect(skipAction_, &QAction::triggered, this, [this] {
                skipAction_->setChecked(!skipAction_->isChecked());  // the engine's skip decides the tick
                chosen(kSkipEntry.item);
            });
        }
    }
}

// An entry that runs its handler; a toggle's tick shows the clock's state,
// which only setChecked sets, so the flip of its own mark that a checkable
// action makes when chosen is undone.
QAction* ClockMenu::addEntry(QMenu& menu, const MenuEntry& entry) {
    QAction* action = Named(menu.addAction(Caption(entry.caption)), entry.name);
    action->setCheckable(entry.kind == EntryKind::Toggle);
    connect(action, &QAction::triggered, this, [this, action, &entry] {
        if (entry.kind == EntryKind::Toggle) action->setChecked(!action->isChecked());
        chosen(entry.item);
    });
    return action;
}

void ClockMenu::showOpacity(int percent) {
    for (std::size_t i = 0; i < kOpacities.size(); ++i) opacityActions_[i]->setChecked(kOpacities[i] == percent);
}

void ClockMenu::showSoundCommands(bool playing, bool alarm, int snoozeMinutes) {
    for (QAction* action : soundActions_) action->setVisible(playing);
    soundSeparator_->setVisible(playing);
    soundActions_[static_cast<std::size_t>(IndexOf(kSoundMenu, MenuItem::Snooze))]->setEnabled(alarm);
    if (!playing || !alarm) return;
    // The same actions each time, relabelled: a ring opens the menu again and
    // again, and actions made anew would be new objects (and new accessible
    // interfaces) at every opening.
    const std::vector<int> lengths = SnoozeLengths(snoozeMinutes);
    for (std::size_t i = 0; i < snoozeActions_.size(); ++i) {
        QAction* action = snoozeActions_[i];
        action->setVisible(i < lengths.size());
        if (i >= lengths.size()) continue;
        const QString caption = Caption(SnoozeCaption(lengths[i]));
        if (action->text() != caption) action->setText(caption);
        action->setData(lengths[i]);
    }
}

void ClockMenu::showSkip(const std::string& caption, bool skipped) {
    skipAction_->setVisible(!caption.empty());
    if (caption.empty()) return;
    skipAction_->setText(Caption(caption));
    skipAction_->setChecked(skipped);
}

void ClockMenu::setZoom(int zoom) {
    zoom_ = zoom;
    zoomTo(zoom);
}

void ClockMenu::fitZoomTo(const QRect& available) {
    if (zoom_ == 1) return;
    if (shownZoom_ == zoom_ && fitsInto(available)) return;
    zoomTo(1);
    int zoom = FittingZoom(zoom_, sizeHint().expandedTo(characterMenu_->sizeHint()), available.size());
    zoomTo(zoom);
    // Sizes grow about as the zoom does, not exactly: one zoom less where
    // the menu would still not fit.
    while (zoom > 1 && !fitsInto(available)) zoomTo(--zoom);
}

bool ClockMenu::fitsInto(const QRect& available) {
    const QSize room = available.size();
    const QSize menu = sizeHint();
    const QSize submenu = characterMenu_->sizeHint();
    return columnCount() <= 1 && menu.width() <= room.width() && menu.height() <= room.height() &&
           submenu.width() <= room.width() && submenu.height() <= room.height();
}

void ClockMenu::zoomTo(int zoom) {
    shownZoom_ = zoom;
    style_->setZoom(zoom);
    for (QWidget* widget :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(characterMenu_), static_cast<QWidget*>(picker_),
          static_cast<QWidget*>(snoozeMenu_), static_cast<QWidget*>(desktopMenu_), static_cast<QWidget*>(opacityMenu_)}) {
        widget->setFont(ZoomedFont(QApplication::font(widget), zoom));
        // The metrics of the style changed with the zoom: the menu measures anew.
        QEvent styleChange(QEvent::StyleChange);
        QApplication::sendEvent(widget, &styleChange);
    }
}

void ClockMenu::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Set before the base class handles the key, since aboutToShow reads it while the submenu
    // opens. The reset afterwards covers a key that opened nothing, so that a later opening by
    // mouse highlights no entry.
    openedByKeyboard_ = activeAction() == characterMenu_->menuAction() &&
                        (key == Qt::Key_Right || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
    QMenu::keyPressEvent(event);
    openedByKeyboard_ = false;
}

// Qt destroys a window's native window when the window is closed, and a
// menu is closed each time it goes away (Escape, a click elsewhere, a chosen
// item): every opening then made a new X window, with all that Qt and Xlib
// keep for one, and Xlib kept two records of the window's title requests
// until its next round trip with the server. The menus are hidden instead,
// which is all that closing does for them besides, and keep their windows.
bool ClockMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched->isWidgetType() && !QCoreApplication::closingDown()) {
        event->ignore();
        static_cast<QWidget*>(watched)->hide();
        return true;
    }
    return QMenu::eventFilter(watched, event);
}

void ClockMenu::chosen(MenuItem item) {
    later([this, item] {
        if (onChosen) onChosen(item);
    });
}

void ClockMenu::later(std::function<void()> run) { QMetaObject::invokeMethod(this, std::move(run), Qt::QueuedConnection); }

void ClockMenu::setChecked(MenuItem item, bool checked) {
    if (const int desktop = IndexOf(kDesktopMenu, item); desktop >= 0) {
        QAction* action = desktopActions_[static_cast<std::size_t>(desktop)];
        if (action->isCheckable()) action->setChecked(checked);
    } else if (const int top = IndexOf(kTopLevelMenu, item); top >= 0) {
        QAction* action = actions_[static_cast<std::size_t>(top)];
        if (action->isCheckable()) action->setChecked(checked);
    } else if (const int entry = IndexOf(kCharacterMenu, item); entry >= 0) {
        picker_->setChecked(static_cast<std::size_t>(entry), checked);
    }
}

bool ClockMenu::isChecked(MenuItem item) const {
    if (const int desktop = IndexOf(kDesktopMenu, item); desktop >= 0)
        return desktopActions_[static_cast<std::size_t>(desktop)]->isChecked();
    if (const int top = IndexOf(kTopLevelMenu, item); top >= 0)
        return actions_[static_cast<std::size_t>(top)]->isChecked();
    if (const int entry = IndexOf(kCharacterMenu, item); entry >= 0)
        return picker_->isChecked(static_cast<std::size_t>(entry));
    return false;
}

QAction* ClockMenu::action(MenuItem item) const {
    if (item == kSkipEntry.item) return skipAction_;
    if (const int desktop = IndexOf(kDesktopMenu, item); desktop >= 0)
        return desktopActions_[static_cast<std::size_t>(desktop)];
    if (const int sound = IndexOf(kSoundMenu, item); sound >= 0) return soundActions_[static_cast<std::size_t>(sound)];
    const int top = IndexOf(kTopLevelMenu, item);
    return top >= 0 ? actions_[static_cast<std::size_t>(top)] : nullptr;
}

}  // namespace brontal
