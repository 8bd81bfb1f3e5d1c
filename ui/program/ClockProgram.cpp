#include "ClockProgram.h"

#include <QDBusConnection>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ui/application/DesktopSession.h"
#include "ui/application/DisplayLoss.h"
#include "ui/application/EndSignals.h"
#include "ui/application/HandlerCall.h"
#include "ui/application/SessionBus.h"
#include "ui/application/StartupMemory.h"
#include "ui/window/MenuTable.h"

namespace brontal {
namespace {

QString SoundMenuCaption(MenuItem item) {
    for (const MenuEntry& entry : kSoundMenu) {
        if (entry.item == item)
            return QString::fromUtf8(entry.caption.data(), static_cast<qsizetype>(entry.caption.size()));
    }
    return {};
}

// The notification's actions say what the menu's items say: stop, and the
// snooze of the setting's length, as the first item of the menu's snooze
// submenu names it.
DesktopNotifier::Captions ActionCaptions(const ClockState& state) {
    return {SoundMenuCaption(MenuItem::StopSound), QString::fromStdString(SnoozeCaption(state.SnoozeMinutes))};
}

}  // namespace

ClockProgram::ClockProgram(Application& app, const SettingsFolder& settings, std::optional<int> zoom, int frontListener)
    : app_(app),
      player_(releaseTimer_),
      // The calls come from the event loop, once the parts below exist. The
      // notification shows the figure the clock shows, and its snooze is
      // the setting's length. The bus is opened by its address: libdbus's
      // shared session bus refuses.
      desktop_({.appName = Application::Title(),
                .picture = [this] { return parts_.figurePicture(); },
                .stop = [this] { parts_.engine().StopSound(); },
                .snooze = [this] { parts_.engine().Snooze(); },
                .captions = [this] { return ActionCaptions(parts_.engine().state()); },
                .openBus =
                    [] {
                        return QDBusConnection::connectToBus(QString::fromStdString(SessionBusAddress()),
                                                             QStringLiteral("brontal-notices"));
                    }}),
      notices_(&desktop_),
      charaFile_(settings.charaPath()),
      awake_(awakeTimer_),
      parts_(ClockServices{clock_, player_, notices_, files_, charaFile_, formats_, &awake_, settings.settingsPath(), zoom,
                           &desktop_}),
      frontListener_(frontListener) {}

int ClockProgram::run() {
    TForm1& Form1 = parts_.Form1();
    // Every ending comes here: closing the window (the menu, the window
    // manager), a signal and the end of the desktop session all end the loop,
    // also while an error box or the dialog is open. Only a lost display ends
    // the clock where it stands, after saving.
    EndSignals::Deliver(std::bind_front(&TForm1::close, &Form1));
    CallHandler(std::bind_front(&TForm1::FormCreate, &Form1));
    DesktopSession::Install(app_, std::bind_front(&SettingsKeeper::save, &parts_.settings()));
    // Later starts are answered once the window is created.
    FrontRequests frontRequests(frontListener_,
                                [&Form1] { return Form1.comeToFront() ? FrontAnswer::Raised : FrontAnswer::AtBottom; });
    DisplayLoss::Install([this] {
        desktop_.closeAtEnd();
        saveAtEnd();
        return status_;
    });
    // The window comes up with a whole frame on it, not an empty face.
    CallHandler(std::bind_front(&TForm1::Timer1Timer, &Form1));
    Form1.show();
    ReturnStartupMemorySoon();
    app_.exec();
    frontRequests.stop();
    // A ringing alarm's notification goes with the clock: its actions would
    // reach nothing.
    desktop_.closeAtEnd();
    // The clock is closed and saves now. A signal from here on, the second
    // one for a session that sent one to end it, ends the process at once,
    // also while the save's error box is open.
    Application::ShowErrorsAtOnce();
    EndSignals::Deliver([this] {
        std::fflush(nullptr);
        std::_Exit(status_);
    });
    DisplayLoss::Install([this] { return status_; });
    CallHandler(std::bind_front(&ClockProgram::saveAtEnd, this));
    // A session bus that took the connection and never answered would hold
    // the process at its exit for good; the settings are saved by now.
    if (desktop_.opening()) {
        std::fflush(nullptr);
        std::_Exit(status_);
    }
    return status_;
}

void ClockProgram::saveAtEnd() {
    try {
        parts_.Form1().FormDestroy();
    } catch (...) {
        status_ = 1;
        throw;
    }
}

}  // namespace brontal
