#pragma once
// The clock in a desktop session (X session management, through Qt). The
// session manager's request to commit data comes before a logout that the
// user may still cancel, and with every checkpoint: the clock saves its
// settings then and goes on running. It ends when the session ends, as Qt
// quits on the session manager's last word or the display goes away. The
// clock asks never to be restarted with a session: it is started at login by
// its autostart entry, and a restored copy would be a second clock.
#include <QGuiApplication>
#include <functional>

namespace brontal {

class DesktopSession {
public:
    // Runs save on each commit-data request, as a handler whose error is
    // shown in an error box.
    static void Install(QGuiApplication& app, std::function<void()> save);
};

}  // namespace brontal
