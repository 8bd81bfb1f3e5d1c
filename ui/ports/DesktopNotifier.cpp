#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QDBusVariant>
#include <QThread>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "clock/ProgramLine.h"

namespace brontal {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The name of the program's icon in the icon theme, and of its desktop entry.
const QString kIconName = QStringLiteral("brontal");

// The urgency hint's values: a ringing or missed alarm must not be missed,
// and the servers keep such a notification until it is dismissed; an alarm
// that rang unanswered is news for later.
constexpr uchar kNormal = 1;
constexpr uchar kCritical = 2;

QString ClockTime(int hour, int minute) {
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// The "image-data" hint: width, height, bytes per row, alpha, bits per
// sample, channels and the bytes, red, green, blue and alpha in turn.
QDBusArgument ImageData(const QImage& icon) {
    const QImage image = icon.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

void WriteLine(const QString& message) { WriteProgramLine(message.toStdString()); }

QDBusMessage CloseCall(std::uint32_t id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << static_cast<uint>(id);
    return call;
}

}  // namespace

// The server's signals come to these slots by their signatures, the only
// way Qt's D-Bus module connects a bus signal. The message, the last
// argument, tells who sent it.
class NotificationSignals final : public QObject {
    Q_OBJECT
public:
    explicit NotificationSignals(DesktopNotifier* owner) : owner_(owner) {}
    void forget() { owner_ = nullptr; }

public Q_SLOTS:
    void actionInvoked(uint id, const QString& key, const QDBusMessage& signal) {
        if (owner_ != nullptr) owner_->actionInvoked(id, key, signal);
    }
    void notificationClosed(uint id, uint /*reason*/, const QDBusMessage& signal) {
        if (owner_ != nullptr && signal.service() == owner_->shownServer_) owner_->notificationClosed(id);
    }

private:
    DesktopNotifier* owner_;
};

DesktopNotifier::DesktopNotifier(Setup setup)
    : setup_(std::move(setup)), signals_(std::make_unique<NotificationSignals>(this)) {}

DesktopNotifier::~DesktopNotifier() {
    if (opener_ != nullptr && opener_->isRunning()) {
        // The thread cannot be stopped while the bus keeps it waiting; it is
        // left with what it uses, for the process's end to take.
        QObject::disconnect(opener_, nullptr, signals_.get(), nullptr);
        signals_->forget();
        (void)signals_.release();
        return;
    }
    delete opener_;
}

bool DesktopNotifier::opening() const { return bus_ == Bus::Opening; }

void DesktopNotifier::ringing(int hour, int minute, RingKind kind) {
    const Kind shown = kind == RingKind::Snooze ? Kind::Snoozed : Kind::Ringing;
    post({shown, hour, minute, 0, ++ticket_});
}

void DesktopNotifier::unanswered(int hour, int minute, int minutes) {
    post({Kind::Unanswered, hour, minute, minutes, ++ticket_});
}

void DesktopNotifier::missed(int hour, int minute) { post({Kind::Missed, hour, minute, 0, 0}); }

void DesktopNotifier::stopped() {
    ++ticket_;
    if (next_ && rings(next_->kind)) next_.reset();
    if (!sending_) closeStaleRinging();
}

namespace {

void Answer(const std::shared_ptr<std::function<void(bool)>>& answer, bool quiet) {
    if (!*answer) return;
    const std::function<void(bool)> once = std::exchange(*answer, nullptr);
    once(quiet);
}

}  // namespace

void DesktopNotifier::ask(std::function<void(bool quiet)> answer) {
    auto question = std::make_shared<std::function<void(bool)>>(std::move(answer));
    QTimer::singleShot(kQuietWaitMs, signals_.get(), [question] { Answer(question, false); });
    if (ended_) return Answer(question, false);
    switch (bus_) {
    case Bus::Closed:
        questions_.push_back(question);
        openBus();
        return;
    case Bus::Opening: questions_.push_back(question); return;
    case Bus::Failed: return Answer(question, false);
    case Bus::Open: return askServer(question);
    }
}

void DesktopNotifier::askServer(const QuietAnswer& answer) {
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kInterface << QStringLiteral("Inhibited");
    whenAnswered(connection_.asyncCall(get, kQuietWaitMs), [answer](const QDBusMessage& reply) {
        const bool quiet = reply.type() == QDBusMessage::ReplyMessage &&
                           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
        Answer(answer, quiet);
    });
}

void DesktopNotifier::closeAtEnd() {
    ++ticket_;
    ended_ = true;
    next_.reset();
    missed_.clear();
    if (bus_ != Bus::Open) return;
    QElapsedTimer waited;
    waited.start();
    std::uint32_t id = shownId_;
    Kind kind = shownKind_;
    if (notifying_ && sending_) {
        // The notification on its way takes the place of the one shown. Its
        // number is awaited as briefly as the close; the D-Bus module's own
        // thread takes the answer in, so no event needs to run for it.
        while (!notifying_->isFinished() && waited.elapsed() < kEndWaitMs) QThread::msleep(2);
        const QDBusMessage reply = notifying_->reply();
        if (reply.type() == QDBusMessage::ReplyMessage) id = reply.arguments().value(0).toUInt();
        kind = *sending_;
    }
    // An unanswered ring's notice stays: it is news for whoever comes back.
    if (id == 0 || !rings(kind)) return;
    // A blocking call with a short timeout: it returns once the server has
    // closed it, and a bus that stopped answering costs only the timeout.
    // The call is also what gets the message out before the process ends.
    const int left = std::max<int>(1, kEndWaitMs - static_cast<int>(waited.elapsed()));
    connection_.call(CloseCall(id), QDBus::Block, left);
    shownId_ = 0;
}

void DesktopNotifier::post(Notice notice) {
    if (ended_) return;
    if (notice.kind == Kind::Missed) {
        missed_.push_back(notice);
    } else {
        next_ = notice;  // what was due there before is over
    }
    flush();
}

void DesktopNotifier::flush() {
    switch (bus_) {
    case Bus::Closed: openBus(); return;
    case Bus::Opening: return;
    case Bus::Failed:
        for (const QuietAnswer& question : std::exchange(questions_, {})) Answer(question, false);
        for (const Notice& notice : std::exchange(missed_, {})) fail(notice, connection_.lastError().message());
        if (next_) fail(*std::exchange(next_, std::nullopt), connection_.lastError().message());
        return;
    case Bus::Open:
        for (const QuietAnswer& question : std::exchange(questions_, {})) askServer(question);
        for (const Notice& notice : std::exchange(missed_, {})) notify(notice, false);
        if (next_ && !sending_) sendShared(*std::exchange(next_, std::nullopt));
        return;
    }
}

void DesktopNotifier::openBus() {
    bus_ = Bus::Opening;
    auto opened = std::make_shared<QDBusConnection>(QString());
    NotificationSignals* receiver = signals_.get();
    opener_ = QThread::create([open = setup_.openBus, opened, receiver] {
        QDBusConnection bus = open ? open() : QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            // Given the service's name, the bus passes on only the signals
            // of the program that owns it.
            bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), receiver,
                        SLOT(actionInvoked(uint, QString, QDBusMessage)));
            bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), receiver,
                        SLOT(notificationClosed(uint, uint, QDBusMessage)));
        }
        *opened = bus;
    });
    QObject::connect(opener_, &QThread::finished, receiver, [this, opened] {
        connection_ = *opened;
        busOpened();
    });
    opener_->start();
}

void DesktopNotifier::busOpened() {
    delete opener_;
    opener_ = nullptr;
    bus_ = connection_.isConnected() ? Bus::Open : Bus::Failed;
    if (!ended_) flush();
}

void DesktopNotifier::sendShared(const Notice& notice) {
    sending_ = notice.kind;
    if (!rings(notice.kind)) return notify(notice, false);
    // The actions are offered only where the server shows them.
    QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    whenAnswered(connection_.asyncCall(ask), [this, notice](const QDBusMessage& reply) {
        if (notice.ticket != ticket_) return settle();  // over meanwhile
        if (reply.type() == QDBusMessage::ErrorMessage) {
            fail(notice, reply.errorMessage());
            return settle();
        }
        notify(notice, reply.arguments().value(0).toStringList().contains(QStringLiteral("actions")));
    });
}

void DesktopNotifier::notify(const Notice& notice, bool withActions) {
    const QString time = ClockTime(notice.hour, notice.minute);
    QString summary;
    QString body;
    uchar urgency = kCritical;
    switch (notice.kind) {
    case Kind::Ringing:
        summary = QStringLiteral("響鬧 %1").arg(time);
        body = QStringLiteral("已到響鬧時間 %1。").arg(time);
        break;
    case Kind::Snoozed:
        summary = QStringLiteral("響鬧 %1（再響）").arg(time);
        body = QStringLiteral("%1 的響鬧延後了，現在再次響起。").arg(time);
        break;
    case Kind::Unanswered:
        summary = QStringLiteral("響鬧 %1 無人回應").arg(time);
        body = QStringLiteral("%1 的響鬧響了%2分鐘，無人回應。").arg(time).arg(notice.minutes);
        urgency = kNormal;
        break;
    case Kind::Missed:
        summary = QStringLiteral("錯過了響鬧 %1").arg(time);
        body = QStringLiteral("%1 的響鬧已錯過，沒有響起。").arg(time);
        break;
    }
    QStringList actions;
    if (withActions && setup_.captions) {
        const Captions captions = setup_.captions();
        actions << QStringLiteral("stop") << captions.stop << QStringLiteral("snooze") << captions.snooze;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgency));
    hints.insert(QStringLiteral("desktop-entry"), kIconName);
    const QImage picture = setup_.picture ? setup_.picture() : QImage();
    if (!picture.isNull()) hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageData(picture)));

    const bool shared = notice.kind != Kind::Missed;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << setup_.appName << static_cast<uint>(shared ? shownId_ : 0) << kIconName << summary << body << actions
         << hints << 0;  // kept until it is dismissed, or the alarm is stopped
    const QDBusPendingCall pending = connection_.asyncCall(call);
    if (shared) notifying_ = pending;
    whenAnswered(pending, [this, notice, shared](const QDBusMessage& reply) {
        if (shared) notifying_.reset();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            fail(notice, reply.errorMessage());
            if (shared) settle();
            return;
        }
        if (shared) shown(notice, reply);
    });
}

void DesktopNotifier::shown(const Notice& notice, const QDBusMessage& reply) {
    shownId_ = reply.arguments().value(0).toUInt();
    shownKind_ = notice.kind;
    shownTicket_ = notice.ticket;
    shownServer_ = reply.service();
    settle();
}

// The shared place's notice has its answer: the next one goes, in place of
// the one shown, or a ringing that is over meanwhile is closed.
void DesktopNotifier::settle() {
    sending_.reset();
    if (ended_) return;
    if (next_) return flush();
    closeStaleRinging();
}

void DesktopNotifier::closeStaleRinging() {
    if (shownId_ == 0 || !rings(shownKind_) || shownTicket_ == ticket_) return;
    close(shownId_);
    shownId_ = 0;
}

void DesktopNotifier::close(std::uint32_t id) {
    // No answer is awaited: a notification closed already is no fault.
    connection_.asyncCall(CloseCall(id));
}

void DesktopNotifier::fail(const Notice& notice, const QString& why) const {
    if (rings(notice.kind) && notice.ticket != ticket_) return;  // over: nothing is missing
    WriteLine(QStringLiteral("%1 的響鬧通知無法顯示：%2").arg(ClockTime(notice.hour, notice.minute), why));
}

void DesktopNotifier::actionInvoked(std::uint32_t id, const QString& key, const QDBusMessage& signal) {
    // Only the server that showed the ringing alarm's notification speaks
    // for it; an action of a notification that has gone, or of a ring that
    // is over, does nothing.
    if (id == 0 || id != shownId_ || signal.service() != shownServer_) return;
    if (!rings(shownKind_) || shownTicket_ != ticket_) return;
    if (key == QLatin1String("stop") && setup_.stop) {
        setup_.stop();
    } else if (key == QLatin1String("snooze") && setup_.snooze) {
        setup_.snooze();
    }
}

void DesktopNotifier::notificationClosed(std::uint32_t id) {
    if (id == shownId_) shownId_ = 0;
}

void DesktopNotifier::whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> done) {
    auto* watcher = new QDBusPendingCallWatcher(call, signals_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, signals_.get(),
                     [done = std::move(done)](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         done(answered->reply());
                     });
}

}  // namespace brontal

#include "DesktopNotifier.moc"
