#include "ProgramEnvironment.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace brontal {

void PrepareToolkitEnvironment() {
    // The scale factors would override the switch, so they go too.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    // A 140 x 140 frame a second is cheaper to send over the X connection than
    // through shared memory, whose completion event wakes the program again
    // for every frame.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt's own event loop rather than GLib's: the clock wakes once a second,
    // and GLib's round of preparing, polling and checking every source around
    // each wakeup measured a sixth of the program's idle CPU. An empty
    // QT_NO_GLIB set by the user keeps GLib's loop.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The desktop's own theme module (GTK's on GNOME, Xfce, MATE, Cinnamon)
    // would load GTK and its settings daemon client into the clock for the
    // look of a menu and one dialog: some 14 MB and a steady share of every
    // minute's CPU. The clock keeps Qt's own style on every desktop instead.
    QGuiApplication::setDesktopSettingsAware(false);
}

}  // namespace brontal
