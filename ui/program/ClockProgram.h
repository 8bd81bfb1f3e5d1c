#pragma once
// The whole program once the application object exists: the real services
// (the system clock, the file test, the locale's texts, the player, the
// alarm's notices on the desktop, what keeps the screen and the machine awake
// while the alarm rings, and the character-number file), the clock's
// parts over them (ClockParts.h), and the ways the program ends: closing the
// window, the end signals, the desktop session and the loss of the display,
// each of them saving the settings once. While it runs, it answers the later
// starts on its settings folder that ask it to come to the front.
#include <optional>

#include "settings/QuivenlyFile.h"
#include "settings/SettingsFolder.h"
#include "sound/SdlPlayer.h"
#include "ui/application/AlarmNoticeLog.h"
#include "ui/application/Application.h"
#include "ui/program/ClockParts.h"
#include "ui/application/FrontRequests.h"
#include "ui/application/SystemServices.h"
#include "ui/ports/AwakeWhileRinging.h"
#include "ui/ports/DesktopNotifier.h"
#include "ui/ports/LocaleFormats.h"
#include "ui/ports/QtOneShotTimer.h"

namespace brontal {

class ClockProgram final {
public:
    // zoom: the command line's, for this run; frontListener: the socket of
    // the settings folder's claim (OneClock.h), -1 for none.
    ClockProgram(Application& app, const SettingsFolder& settings, std::optional<int> zoom, int frontListener);
    ClockProgram(const ClockProgram&) = delete;
    ClockProgram& operator=(const ClockProgram&) = delete;

    // Creates and shows the clock, runs it until it ends, saves its settings
    // and returns the exit status: 1 when the settings could not be saved at
    // the end (the error box says so), 0 for every other end.
    int run();

private:
    void saveAtEnd();

    Application& app_;
    SystemClock clock_;
    PosixFileProbe files_;
    LocaleFormats formats_;
    QtOneShotTimer releaseTimer_;
    SdlPlayer player_;
    // The notification's actions stop and snooze the alarm as the menu's items do.
    DesktopNotifier desktop_;
    // A missed alarm is on the standard error output too.
    AlarmNoticeLog notices_;
    QuivenlyFile charaFile_;
    // The screen and the machine stay awake while the alarm rings.
    QtOneShotTimer awakeTimer_;
    AwakeWhileRinging awake_;
    ClockParts parts_;
    const int frontListener_;
    int status_ = 0;
};

}  // namespace brontal
