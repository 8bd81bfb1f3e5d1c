// Brontal: a small round desktop clock.

#include "settings/QuivenlyFile.h"
#include "settings/SettingsFolder.h"
#include "sound/SdlPlayer.h"
#include "ui/application/AlarmNoticeLog.h"
#include "ui/application/Application.h"
#include "ui/application/CommandLine.h"
#include "ui/application/DesktopSession.h"
#include "ui/application/DisplayLoss.h"
#include "ui/application/EndSignals.h"
#include "ui/application/FrontRequests.h"
#include "ui/application/HandlerCall.h"
#include "ui/application/OneClock.h"
#include "ui/application/ProgramEnvironment.h"
#include "ui/application/ProgramIcon.h"
#include "ui/application/QtTranslations.h"
#include "ui/application/StartupMemory.h"
#include "ui/application/SystemServices.h"
#include "ui/dialog/TForm2.h"
#include "ui/ports/DesktopNotifier.h"
#include "ui/ports/LocaleFormats.h"
#include "ui/ports/QtOneShotTimer.h"
#include "ui/window/TForm1.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    brontal::EndSignals::Install();
    // --help, --version and a bad command line end here, before anything
    // needs a display or touches a settings file.
    if (const std::optional<int> ended = brontal::RunEndingOptions(argc, argv)) return *ended;
    const std::optional<int> zoom = brontal::GivenZoom(argc, argv);
    // Both files lie in one folder, chosen once for the whole run.
    const brontal::SettingsFolder settings = brontal::ChooseSettingsFolder();
    // One clock a folder: a start that finds its folder in use brings that
    // clock to the front and ends, before it writes anything or shows a window.
    const brontal::OneClock oneClock = brontal::ClaimSettingsFolder(settings);
    if (!oneClock.owner()) {
        std::fputs(
            brontal::RunningClockLine(brontal::ProgramName(argc, argv), settings.folder, oneClock.answer()).c_str(),
            stderr);
        return 0;
    }
    brontal::PrepareToolkitEnvironment();
    brontal::Application app(argc, argv);
    app.setWindowIcon(brontal::ProgramIcon());
    brontal::LoadQtTranslations(app);
    // A folder that cannot be made is shown in an error box; the clock runs on.
    brontal::CallHandler([&settings] { brontal::PrepareSettingsFolder(settings); });

    brontal::SystemClock clock;
    brontal::PosixFileProbe files;
    brontal::LocaleFormats formats;
    brontal::QtOneShotTimer releaseTimer;
    brontal::SdlPlayer player(releaseTimer);
    // The alarm's notices: on the desktop, where the notification's actions
    // stop and snooze the alarm as the menu's items do, and a missed alarm on
    // the standard error output too. The window they act on comes after.
    brontal::TForm1* actionsGoTo = nullptr;
    brontal::DesktopNotifier desktop({brontal::Application::Title(),
                                      [&app] { return app.windowIcon().pixmap(QSize(64, 64)).toImage(); },
                                      [&actionsGoTo] {
                                          if (actionsGoTo != nullptr) actionsGoTo->StopSoundClick();
                                      },
                                      [&actionsGoTo] {
                                          if (actionsGoTo != nullptr) actionsGoTo->SnoozeClick();
                                      },
                                      nullptr});
    brontal::AlarmNoticeLog notices(&desktop);
    brontal::QuivenlyFile charaFile(settings.charaPath());

    // The program's clock window.
    brontal::TForm1 Form1(
        brontal::ClockServices{clock, player, notices, files, charaFile, formats, settings.settingsPath(), zoom});
    actionsGoTo = &Form1;
    // Every ending comes here: closing the window (the menu, the window
    // manager), a signal and the end of the desktop session all end the loop,
    // also while an error box or the dialog is open. Only a lost display ends
    // the clock where it stands, after saving.
    brontal::EndSignals::Deliver([&Form1] { Form1.close(); });
    brontal::CallHandler([&Form1] { Form1.FormCreate(); });
    Form1.setForm2([&Form1, &player, &files] { return new brontal::TForm2(Form1.state(), player, files, &Form1); });
    brontal::DesktopSession::Install(app, [&Form1] { Form1.saveSettings(); });
    brontal::FrontRequests frontRequests(oneClock.listener(), [&Form1] {
        return Form1.comeToFront() ? brontal::FrontAnswer::Raised : brontal::FrontAnswer::AtBottom;
    });
    // The exit status is 1 when the settings could not be saved at the end
    // (the error box says so), and 0 for every other end.
    int status = 0;
    const auto saveAtEnd = [&Form1, &status] {
        try {
            Form1.FormDestroy();
        } catch (...) {
            status = 1;
            throw;
        }
    };
    brontal::DisplayLoss::Install([&saveAtEnd, &status] {
        saveAtEnd();
        return status;
    });
    // The window comes up with a whole frame on it, not an empty face.
    brontal::CallHandler([&Form1] { Form1.engine().Timer1Timer(); });
    Form1.show();
    brontal::ReturnStartupMemorySoon();
    app.exec();
    frontRequests.stop();
    // The clock is closed and saves now. A signal from here on, the second
    // one for a session that sent one to end it, ends the process at once,
    // also while the save's error box is open.
    brontal::Application::ShowErrorsAtOnce();
    brontal::EndSignals::Deliver([&status] {
        std::fflush(nullptr);
        std::_Exit(status);
    });
    brontal::DisplayLoss::Install([&status] { return status; });
    brontal::CallHandler(saveAtEnd);
    actionsGoTo = nullptr;
    // A session bus that took the connection and never answered would hold
    // the process at its exit for good; the settings are saved by now.
    if (desktop.opening()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
