// Brontal: a small round desktop clock.

#include <cstdio>

#include "settings/SettingsFolder.h"
#include "ui/application/Accessibility.h"
#include "ui/application/Application.h"
#include "ui/program/ClockProgram.h"
#include "ui/application/CommandLine.h"
#include "ui/application/EndSignals.h"
#include "ui/application/HandlerCall.h"
#include "ui/application/OneClock.h"
#include "ui/application/ProgramEnvironment.h"
#include "ui/application/ProgramIcon.h"
#include "ui/application/QtTranslations.h"
#include "ui/application/SessionBus.h"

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
    const std::string_view name = brontal::ProgramName(argc, argv);
    const brontal::OneClock oneClock = brontal::ClaimSettingsFolder(settings, name);
    if (!oneClock.owner()) {
        std::fputs(brontal::RunningClockLine(name, settings.folder, oneClock.answer()).c_str(), stderr);
        return 0;
    }
    // Before any thread: no library's own connection to the session bus
    // can then hold the clock up (see SessionBus.h).
    brontal::TakeSessionBusAddress();
    brontal::SessionBusProbe probe = brontal::ProbeSessionBus();
    brontal::PrepareToolkitEnvironment();
    brontal::Application app(argc, argv);
    brontal::StartAccessibilityBridge(probe);
    app.setWindowIcon(brontal::ProgramIcon());
    brontal::LoadQtTranslations(app);
    // A folder that cannot be made is shown in an error box; the clock runs on.
    brontal::CallHandler([&settings] { brontal::PrepareSettingsFolder(settings); });
    brontal::ClockProgram program(app, settings, zoom, oneClock.listener());
    return program.run();
}
