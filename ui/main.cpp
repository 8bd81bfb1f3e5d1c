// Brontal: a small round desktop clock.

#include "Application.h"
#include "DisplayLoss.h"
#include "EndSignals.h"
#include "HandlerCall.h"
#include "LocaleFormats.h"
#include "ProgramEnvironment.h"
#include "ProgramIcon.h"
#include "QtReleaseTimer.h"
#include "QtTranslations.h"
#include "SystemServices.h"
#include "TForm1.h"
#include "TForm2.h"
#include "settings/ExecutableDir.h"
#include "settings/QuivenlyFile.h"
#include "sound/SdlPlayer.h"

int main(int argc, char** argv) {
    brontal::PrepareToolkitEnvironment();
    brontal::EndSignals::Install();
    brontal::Application app(argc, argv);
    app.setWindowIcon(brontal::ProgramIcon());
    brontal::LoadQtTranslations(app);

    brontal::SystemClock clock;
    brontal::PosixFileProbe files;
    brontal::LocaleFormats formats;
    brontal::QtReleaseTimer releaseTimer;
    brontal::SdlPlayer player(releaseTimer);
    brontal::QuivenlyFile charaFile(brontal::CharaFilePath());

    brontal::TForm1 form(brontal::ClockServices{clock, player, files, charaFile, formats,
                                                brontal::SettingsFilePath()});
    brontal::Form1 = &form;
    brontal::CallHandler([&form] { form.FormCreate(); });
    form.setForm2([&form, &player, &files] { return new brontal::TForm2(form.state(), player, files, &form); });

    // Every ending comes here: closing the window (the menu, the window
    // manager), a signal and the end of the desktop session all end the loop.
    // Only a lost display ends the clock where it stands, after saving.
    brontal::EndSignals::Deliver([&form] { form.close(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form] { form.close(); });
    brontal::DisplayLoss::Install([&form] { form.FormDestroy(); });
    // The window comes up with a whole frame on it, not an empty face.
    brontal::CallHandler([&form] { form.engine().Timer1Timer(); });
    form.show();
    app.exec();
    brontal::EndSignals::Stop();
    brontal::DisplayLoss::Install(nullptr);
    brontal::CallHandler([&form] { form.FormDestroy(); });
    brontal::Form1 = nullptr;
    return 0;
}
