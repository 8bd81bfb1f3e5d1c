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

namespace brontal {

ClockProgram::ClockProgram(Application& app, const SettingsFolder& settings, std::optional<int> zoom, int frontListener)
    : app_(app),
      player_(releaseTimer_),
      // The actions come from the event loop, once the window below exists.
      desktop_({Application::Title(), [] { return QGuiApplication::windowIcon().pixmap(QSize(64, 64)).toImage(); },
                [this] { parts_.Form1().StopSoundClick(); }, [this] { parts_.Form1().SnoozeClick(); },
                // By its address: libdbus's shared session bus refuses.
                [] {
                    return QDBusConnection::connectToBus(QString::fromStdString(SessionBusAddress()),
                                                         QStringLiteral("brontal-notices"));
                }}),
      notices_(&desktop_),
      charaFile_(settings.charaPath()),
      parts_(ClockServices{clock_, player_, notices_, files_, charaFile_, formats_, nullptr, settings.settingsPath(), zoom}),
      frontListener_(frontListener) {}

int ClockProgram::run() {
    TForm1& Form1 = parts_.Form1();
    // Every ending comes here: closing the window (the menu, the window
    // manager), a signal and the end of the desktop session all end the loop,
    // also while an error box or the dialog is open. Only a lost display ends
    // the clock where it stands, after saving.
    EndSignals::Deliver(std::bind_front(&TForm1::close, &Form1));
    CallHandler(std::bind_front(&TForm1::FormCreate, &Form1));
    DesktopSession::Install(app_, std::bind_front(&TForm1::saveSettings, &Form1));
    // Later starts are answered once the window is created.
    FrontRequests frontRequests(frontListener_,
                                [&Form1] { return Form1.comeToFront() ? FrontAnswer::Raised : FrontAnswer::AtBottom; });
    DisplayLoss::Install([this] {
        saveAtEnd();
        return status_;
    });
    // The window comes up with a whole frame on it, not an empty face.
    CallHandler(std::bind_front(&ClockEngine::Timer1Timer, &parts_.engine()));
    Form1.show();
    ReturnStartupMemorySoon();
    app_.exec();
    frontRequests.stop();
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
