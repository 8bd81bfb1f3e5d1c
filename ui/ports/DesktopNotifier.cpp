#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <cstdio>
#include <utility>

namespace brontal {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The name of the program's icon in the icon theme, and of its desktop entry.
const QString kIconName = QStringLiteral("brontal");

// The urgency hint's value for a notification that must not be missed; the
// servers keep such a notification until it is dismissed.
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

// One line on the standard error output, as the program's other lines:
// "brontal: <message>.".
void WriteLine(const QString& message) {
    const QByteArray name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
    std::fprintf(stderr, "%s: %s.\n", name.isEmpty() ? "brontal" : name.constData(), message.toUtf8().constData());
    std::fflush(stderr);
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
        if (owner_ != nullptr && signal.service() == owner_->ringingServer_) owner_->notificationClosed(id);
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

void DesktopNotifier::ringing(int hour, int minute, RingKind) { post({Kind::Ringing, hour, minute, ++ticket_}); }

void DesktopNotifier::unanswered(int, int, int) { stopped(); }

void DesktopNotifier::missed(int hour, int minute) { post({Kind::Missed, hour, minute, 0}); }

void DesktopNotifier::stopped() {
    ++ticket_;
    std::erase_if(waiting_, [](const Notice& notice) { return notice.kind == Kind::Ringing; });
    if (ringingId_ != 0) close(ringingId_);
    ringingId_ = 0;
}

void DesktopNotifier::post(Notice notice) {
    switch (bus_) {
    case Bus::Closed:
        waiting_.push_back(notice);
        openBus();
        return;
    case Bus::Opening: waiting_.push_back(notice); return;
    case Bus::Open: send(notice); return;
    case Bus::Failed: fail(notice, connection_.lastError().message()); return;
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
    const std::vector<Notice> waiting = std::exchange(waiting_, {});
    for (const Notice& notice : waiting) post(notice);
}

void DesktopNotifier::send(const Notice& notice) {
    switch (notice.kind) {
    case Kind::Ringing: {
        // The actions are offered only where the server shows them.
        QDBusMessage ask =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
        whenAnswered(connection_.asyncCall(ask), [this, notice](const QDBusMessage& reply) {
            if (notice.ticket != ticket_) return;  // stopped meanwhile
            if (reply.type() == QDBusMessage::ErrorMessage) return fail(notice, reply.errorMessage());
            notify(notice, reply.arguments().value(0).toStringList().contains(QStringLiteral("actions")));
        });
        return;
    }
    case Kind::Missed: notify(notice, false); return;
    }
}

void DesktopNotifier::notify(const Notice& notice, bool withActions) {
    const QString time = ClockTime(notice.hour, notice.minute);
    const bool ringing = notice.kind == Kind::Ringing;
    QStringList actions;
    if (withActions) {
        // The labels of the menu's items that do the same.
        actions << QStringLiteral("stop") << QStringLiteral("停止響鬧") << QStringLiteral("snooze")
                << QStringLiteral("5分鐘後再響");
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kCritical));
    hints.insert(QStringLiteral("desktop-entry"), kIconName);
    if (icon_.isNull() && setup_.icon) icon_ = setup_.icon();
    if (!icon_.isNull()) hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageData(icon_)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << setup_.appName << static_cast<uint>(ringing ? ringingId_ : 0) << kIconName
         << (ringing ? QStringLiteral("響鬧 %1").arg(time) : QStringLiteral("錯過了響鬧 %1").arg(time))
         << (ringing ? QStringLiteral("已到響鬧時間 %1。").arg(time)
                     : QStringLiteral("%1 的響鬧錯過太久，沒有響起。").arg(time))
         << actions << hints << 0;  // kept until it is dismissed or the alarm stops
    whenAnswered(connection_.asyncCall(call), [this, notice](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) return fail(notice, reply.errorMessage());
        shown(notice, reply);
    });
}

void DesktopNotifier::shown(const Notice& notice, const QDBusMessage& reply) {
    if (notice.kind != Kind::Ringing) return;
    const std::uint32_t id = reply.arguments().value(0).toUInt();
    if (notice.ticket != ticket_) {
        close(id);  // the alarm stopped while its notification was on its way
        return;
    }
    ringingId_ = id;
    ringingServer_ = reply.service();
}

void DesktopNotifier::close(std::uint32_t id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << static_cast<uint>(id);
    // No answer is awaited: a notification closed already is no fault.
    connection_.asyncCall(call);
}

void DesktopNotifier::fail(const Notice& notice, const QString& why) const {
    if (notice.kind == Kind::Ringing && notice.ticket != ticket_) return;  // stopped: nothing is missing
    WriteLine(QStringLiteral("%1 的響鬧通知無法顯示：%2").arg(ClockTime(notice.hour, notice.minute), why));
}

void DesktopNotifier::actionInvoked(std::uint32_t id, const QString& key, const QDBusMessage& signal) {
    // Only the server that showed the ringing alarm's notification speaks
    // for it; an action of a notification that has gone does nothing.
    if (id == 0 || id != ringingId_ || signal.service() != ringingServer_) return;
    if (key == QLatin1String("stop") && setup_.stop) {
        setup_.stop();
    } else if (key == QLatin1String("snooze") && setup_.snooze) {
        setup_.snooze();
    }
}

void DesktopNotifier::notificationClosed(std::uint32_t id) {
    if (id == ringingId_) ringingId_ = 0;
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
