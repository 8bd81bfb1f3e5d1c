#include "TForm1.h"

#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QRegion>
#include <QToolTip>
#include <QWindow>

#include "clock/AlarmTexts.h"
#include "clock/ComposeFrame.h"
#include "settings/AutostartEntry.h"
#include "ui/application/Application.h"
#include "ui/application/ProgramIcon.h"
#include "ui/ports/FittingZoom.h"
#include "ui/window/RoundShape.h"
#include "ui/xcb/XcbDesktopHints.h"
#include "ui/xcb/XcbScreenColormap.h"
#include "ui/xcb/XcbWindowDrag.h"

namespace brontal {

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::FramelessWindowHint;
// A press and release whose pointer moved no further than this is a click, not a drag.
constexpr int kClickSlop = 2;

}  // namespace

TForm1::TForm1() {
    setWindowFlags(kWindowFlags);
    setFixedSize(kClientWidth, kClientHeight);
    // The window's text shows in task bars and window lists.
    setWindowTitle(Application::Title());
    setWindowIcon(ProgramIcon());
    // Every paint covers the whole window with the kept frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Both buttons reach the mouse handlers; the menu opens on the right
    // button's release. The keyboard's request for the menu comes as a
    // context-menu event, to the window itself when it has the focus.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    static const bool factory = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* form = dynamic_cast<TForm1*>(object);
            if (form == nullptr) return nullptr;
            return new ClockAccessible(form, [form] { return form->accessibleDescription(); });
        });
        return true;
    }();
    (void)factory;
}

void TForm1::attach(WindowParts parts) {
    state_ = &parts.state;
    engine_ = &parts.engine;
    PopupMenu1_ = &parts.PopupMenu1;
    placement_ = &parts.placement;
    presenter_ = &parts.presenter;
    heartbeat_ = &parts.heartbeat;
    Timer1_ = &parts.Timer1;
    clock_ = &parts.clock;
    player_ = &parts.player;
    settings_ = &parts.settings;
    // Armed at once when a screen reader is active: it reads the clock.
    accessibleMinutes_ = std::make_unique<AccessibleMinutes>(*this, [this] { return clock_->now().second; });
    // The window manager takes the input shape and the hints from the window
    // it manages: they are set again once it has taken it.
    managed_ = std::make_unique<XcbWindowManaged>(
        [this] { return windowHandle() != nullptr ? windowHandle()->winId() : WId(0); },
        [this] {
            applyDesktopHints();
            applyInputShape();
        });
}

namespace {

// The locale's short time format without its seconds, where it has them
// (as the C locale's does): the description changes once a minute.
QString HoursAndMinutes(const QLocale& locale, QTime time) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[^Hhmap]?s+")));
    return locale.toString(time, format.trimmed());
}

}  // namespace

QString TForm1::accessibleDescription() const {
    const LocalTime t = clock_->now();
    const QLocale locale = QLocale::system();
    QString text = HoursAndMinutes(locale, QTime(t.hour, t.minute)) + QLatin1Char(' ') +
                   locale.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat);
    if (state_->AlarmOn && state_->AlarmHour <= 23 && state_->AlarmMinute <= 59)
        text += QStringLiteral("，%1 響鬧").arg(HoursAndMinutes(locale, QTime(state_->AlarmHour, state_->AlarmMinute)));
    return text;
}

void TForm1::FormCreate() {
    setRoundShape();
    settings_->load();
    applyZoom();
    engine_->BringOntoScreen();
    setTicksFromState();
    PopupMenu1_->showOpacity(state_->Opacity);
    // A failed write is shown once the remaining steps have run: they apply
    // the saved modes and prepare what every frame needs.
    const std::exception_ptr charaFailure = engine_->TrySelectChara();
    if (state_->StayOnTop) {
        state_->StayOnTop = 0;
        K3Click();
    }
    if (state_->StayAtBottom) {
        state_->StayAtBottom = 0;
        K4Click();
    }
    if (state_->Floating) {
        state_->Floating = 0;
        K19Click();
    }
    // The frame's size, which a zoom leaves as it is.
    InitialiseClockState(*state_, kClientWidth, kClientHeight, clock_->now().second);
    heartbeat_->rearm();
    if (charaFailure) std::rethrow_exception(charaFailure);
}

void TForm1::FormDestroy() {
    heartbeat_->stop();
    // The player is closed even when the save fails, as its destruction with
    // the window would do.
    struct ClosePlayer {
        Player& player;
        ~ClosePlayer() { player.close(); }
    } closePlayer{*player_};
    settings_->save();
}

// The stay-at-bottom mode keeps the window where it is in the window order
// against every request of another program, this one's too.
bool TForm1::comeToFront() {
    if (state_->StayAtBottom) return false;
    if (isMinimized()) showNormal();
    raise();
    return true;
}

void TForm1::K3Click() {
    dropTopmost();
    state_->StayOnTop ^= 1;
    applyWindowLayer(state_->StayOnTop ? Layer::Top : Layer::Normal);
    state_->StayAtBottom = 0;
    PopupMenu1_->setChecked(MenuItem::StayOnTop, state_->StayOnTop != 0);
    PopupMenu1_->setChecked(MenuItem::StayAtBottom, state_->StayAtBottom != 0);
    setRoundShape();
}

void TForm1::K4Click() {
    state_->StayAtBottom ^= 1;
    applyWindowLayer(state_->StayAtBottom ? Layer::Bottom : Layer::Normal);
    setRoundShape();
    state_->StayOnTop = 0;
    PopupMenu1_->setChecked(MenuItem::StayOnTop, false);
    PopupMenu1_->setChecked(MenuItem::StayAtBottom, state_->StayAtBottom != 0);
    // While the window stays at the bottom nothing moves it in the window
    // order; leaving the mode lowers it once.
    if (!state_->StayAtBottom) lower();
}

void TForm1::K19Click() {
    engine_->ToggleFloating();
    if (!state_->Floating) placement_->settle();
    heartbeat_->rearm();
}

void TForm1::K21Click() {
    placement_->settle();  // the dialog comes up over the clock
    if (Form2_ == nullptr && makeForm2_) Form2_ = makeForm2_();
    if (Form2_ != nullptr) Form2_->exec();
    // Switched off in the dialog, a ringing alarm stops.
    if (!state_->AlarmOn) engine_->AlarmSwitchedOff();
}

void TForm1::StopSoundClick() { engine_->StopSound(); }

void TForm1::SnoozeClick() { engine_->Snooze(); }

void TForm1::SkipNextClick() { engine_->ToggleSkip(); }

void TForm1::ClickThroughClick() {
    toggle(MenuItem::ClickThrough);
    applyInputShape();
}

void TForm1::TaskbarClick() {
    toggle(MenuItem::Taskbar);
    SetShownInTaskbar(winId(), state_->InTaskbar != 0);
}

void TForm1::StickyClick() {
    toggle(MenuItem::Sticky);
    SetOnEveryWorkspace(winId(), state_->OnEveryWorkspace != 0);
}

// Through the window manager's opacity hint, which a compositor honours;
// without one the window stays opaque.
void TForm1::setOpacityPercent(int percent) {
    state_->Opacity = percent;
    if (windowHandle() != nullptr) windowHandle()->setOpacity(percent / 100.0);
    PopupMenu1_->showOpacity(percent);
}

void TForm1::QuietHoursClick() {
    placement_->settle();
    if (openQuietHours_) openQuietHours_();
}

void TForm1::AutostartClick() {
    const std::string entry = AutostartPath();
    if (AutostartExists(entry))
        RemoveAutostart(entry);
    else
        WriteAutostart(entry, QCoreApplication::applicationFilePath().toStdString());
    PopupMenu1_->setChecked(MenuItem::Autostart, AutostartExists(entry));
}

void TForm1::applyInputShape() {
    if (windowHandle() == nullptr) return;
    QRect area;
    if (state_->ClickThrough && !engine_->Ringing()) {
        const Point origin = CharaOrigin(*state_);
        const int zoom = presenter_->zoom();
        area = QRect(origin.x * zoom, origin.y * zoom, kCellSize.width * zoom, kCellSize.height * zoom);
    }
    SetInputArea(windowHandle()->winId(), area);
}

// Once the window is mapped (the request goes out after the show event),
// the window manager takes the task bar's and the workspaces' states from
// its client messages, and the input shape is set on the mapped window.
void TForm1::showEvent(QShowEvent*) {
    QMetaObject::invokeMethod(
        this,
        [this] {
            applyDesktopHints();
            applyInputShape();
        },
        Qt::QueuedConnection);
}

// The task bar's, the workspaces' and the opacity's states of the window.
void TForm1::applyDesktopHints() {
    if (state_->InTaskbar == 0) SetShownInTaskbar(winId(), false);
    if (state_->OnEveryWorkspace != 0) SetOnEveryWorkspace(winId(), true);
    if (windowHandle() != nullptr && state_->Opacity != 100) windowHandle()->setOpacity(state_->Opacity / 100.0);
}

// The ring lifts the window above the others from any mode, in place: the
// flags change on the native window alone, which the window manager is told
// of, so the window keeps its native window, place and focus. Its own flags
// still hold the mode, which the ring's end gives back.
void TForm1::ringStarted() {
    ringsAbove_ = true;
    liftAbove();
    applyInputShape();  // the whole circle takes clicks while it rings
    clicksUnderBoxes_ = std::make_unique<XcbBlockedClicks>(
        [this] { return windowHandle() != nullptr ? windowHandle()->winId() : WId(0); }, kClickSlop, [this] {
            if (engine_->ClickStopsSound()) StopSoundClick();
        });
}

void TForm1::ringEnded() {
    ringsAbove_ = false;
    clicksUnderBoxes_.reset();
    if (QWindow* window = windowHandle()) window->setFlags(windowFlags());
    applyInputShape();
}

void TForm1::liftAbove() {
    if (windowHandle() == nullptr) create();
    QWindow* window = windowHandle();
    window->setFlags((windowFlags() & ~Qt::WindowStaysOnBottomHint) | Qt::WindowStaysOnTopHint);
    window->raise();
}

// A toggle without more to it: its flag flips and its tick shows it.
void TForm1::toggle(MenuItem item) {
    const MenuFlag flag = FlagOf(item);
    state_->*flag ^= 1;
    PopupMenu1_->setChecked(item, state_->*flag != 0);
}

void TForm1::setTicksFromState() {
    ForEachTick([this](MenuItem item, MenuFlag flag) { PopupMenu1_->setChecked(item, state_->*flag != 0); });
}

void TForm1::menuCommand(MenuItem item) {
    if (const MenuHandler run = HandlerOf(item))
        (this->*run)();
    else if (CharacterOfItem(item) != nullptr)
        engine_->ChooseCharacter(item);
}

// The shape goes on the native window, where the window system clips output
// and input to it. A widget mask would also clip Qt's own painting of every
// frame to the ellipse, which hands each copy to Qt's thread pool.
void TForm1::setRoundShape() {
    if (windowHandle() == nullptr) create();
    windowHandle()->setMask(EnlargedEllipse(kClientWidth, kClientHeight, presenter_->zoom()));
    UseScreenColormap(windowHandle()->winId());
    applyInputShape();
}

// The window, its circle, its menu and the error boxes take the zoom; the engine keeps its
// floating motion and the rescue to the window's size on the screen. The
// window's place is its top-left corner, in screen pixels, under any zoom.
void TForm1::applyZoom() {
    const int zoom = state_->Zoom;
    Application::SetBoxZoom(zoom);
    if (zoom == presenter_->zoom()) return;
    presenter_->setZoom(zoom);
    setFixedSize(kClientWidth * zoom, kClientHeight * zoom);
    engine_->setWindowSize({width(), height()});
    PopupMenu1_->setZoom(zoom);
    setRoundShape();  // and the input shape, zoomed
}

// Takes the window out of the above-others state in place, without moving,
// sizing or activating it.
void TForm1::dropTopmost() {
    QWindow* window = windowHandle();
    if (window != nullptr && window->flags().testFlag(Qt::WindowStaysOnTopHint))
        window->setFlag(Qt::WindowStaysOnTopHint, false);
}

// Changing the flags hides the window and gives it a new native window; it is
// shown again at the same place, without taking the focus.
void TForm1::applyWindowLayer(Layer layer) {
    Qt::WindowFlags flags = kWindowFlags;
    if (layer == Layer::Top) flags |= Qt::WindowStaysOnTopHint;
    if (layer == Layer::Bottom) flags |= Qt::WindowStaysOnBottomHint;
    if (flags == windowFlags()) return;
    const Point where = placement_->position();
    const bool shown = isVisible();
    setWindowFlags(flags);
    move(where.x, where.y);
    if (shown) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    // The new native window has the mode's flags; the ring holds it above.
    if (ringsAbove_) liftAbove();
}

// A paint that the window system asks for: the next tick draws the frame
// again. The presenter's own paints show a frame that is current already.
void TForm1::paintEvent(QPaintEvent*) {
    switch (presenter_->paint()) {
    case PaintReason::System: FormPaint(); return;
    case PaintReason::NewFrame:
    case PaintReason::KeptFrameAgain: return;
    }
}

void TForm1::FormPaint() {
    engine_->Repaint();
    heartbeat_->rearm();
}

QPaintEngine* TForm1::paintEngine() const { return presenter_->paintsOnScreen() ? nullptr : QWidget::paintEngine(); }

void TForm1::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) WMLButtonDown(event);
}

// The whole circle acts as a title bar. The window manager's move starts
// with the first motion of the held button: started by the press itself, a
// click that is over before the window manager takes the pointer would leave
// its move waiting for the next click.
void TForm1::WMLButtonDown(QMouseEvent* event) {
    placement_->settle();
    drag_ = Drag::Pending;
    pressedAt_ = event->globalPosition().toPoint();
    dragOffset_ = pressedAt_ - pos();
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None || drag_ == Drag::HandedOver || !event->buttons().testFlag(Qt::LeftButton)) return;
    // The window catches up with the pointer, then the window manager takes
    // over from there, once it has the window where it was put; where it
    // cannot, the window follows the pointer itself.
    const QPoint pointer = event->globalPosition().toPoint();
    if (drag_ == Drag::Pending && (pointer - pressedAt_).manhattanLength() <= kClickSlop) return;
    move(pointer - dragOffset_);
    if (drag_ == Drag::Pending) {
        // The window manager's move starts from where it has the window: the
        // client area's corner, where a frame of its own would put it. The
        // wait ends before the next second's tick is due.
        const QWindow* handle = windowHandle();
        const int beforeTick = std::max(0, 1000 - static_cast<int>(clock_->now().millisecond) - 20);
        if (handle != nullptr) WaitUntilWindowAt(handle->winId(), geometry().topLeft(), std::min(200, beforeTick));
        const bool handedOver = handle != nullptr && StartWindowManagerMove(handle->winId(), pointer);
        drag_ = handedOver ? Drag::HandedOver : Drag::Own;
        // A button let go already (a flick) leaves the window manager's move
        // without a button to end it: it is called off at once.
        if (handedOver && !LeftButtonDown(handle->winId())) endHandedOverDrag();
    }
}

// The release reached the window, so the window manager had not taken the
// pointer yet: its move would begin with no button held.
void TForm1::endHandedOverDrag() {
    drag_ = Drag::None;
    if (windowHandle() != nullptr) CancelWindowManagerMove(windowHandle()->winId());
}

// A click of the left button, without a drag, stops a sound that plays.
void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const bool clicked = drag_ == Drag::Pending;
        if (drag_ == Drag::HandedOver) endHandedOverDrag();
        drag_ = Drag::None;
        if (clicked && engine_->ClickStopsSound()) StopSoundClick();
    }
    if (event->button() == Qt::RightButton) openMenu(event->globalPosition().toPoint());
}

// The keyboard's request for the menu (the Menu key) opens it at the clock's
// middle, from the clock's own place: Qt's window may not have heard of the
// window's last move (see QtWindowPlacement), and under openbox it was seen
// now and then to hold (0, 0) when the key came. The mouse's request is left
// alone: the right button's release opens the menu.
void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) return event->ignore();
    const Point at = placement_->position();
    openMenu(QPoint(at.x + width() / 2, at.y + height() / 2));
}

// Shift+F10 asks for the menu as the Menu key does, which Qt does not make a
// context-menu request of.
void TForm1::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::ShiftModifier) return QWidget::keyPressEvent(event);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
    QCoreApplication::sendEvent(this, &request);
}

void TForm1::openMenu(QPoint where) {
    PopupMenu1_->showSoundCommands(engine_->Ringing() || engine_->SoundPlaying(), engine_->Ringing(), state_->SnoozeMinutes);
    const auto next = engine_->NextDailyRing();
    PopupMenu1_->showSkip(next ? SkipCaption(*next) : std::string(), next && next->skipped);
    PopupMenu1_->setChecked(MenuItem::Autostart, AutostartExists(AutostartPath()));
    PopupMenu1_->fitZoomTo(AvailableAreaAt(where));
    PopupMenu1_->popup(where);
}

void TForm1::moveEvent(QMoveEvent* event) { placement_->windowMoved(event->pos()); }

// The tooltip names the alarm's next ring, worked out only when asked for.
bool TForm1::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const std::string tip = NextRingTip(engine_->NextSoundingRing());
    if (tip.empty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(tip), this);
    }
    return true;
}

// Closing the window ends the event loop, also while a dialog or an error box
// is open; the program then destroys the window.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::exit(0);
}

}  // namespace brontal
