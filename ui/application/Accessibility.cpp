#include "Accessibility.h"

#include <QAccessible>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <cstdio>

#include "clock/ProgramLine.h"

namespace brontal {

SessionBusProbe ProbeSessionBus() {
    using namespace std::chrono_literals;
    return SessionBusProbe(SessionBusAddress(), 1000ms);
}

void StartAccessibilityBridge(SessionBusProbe& probe) {
    switch (probe.wait().bus) {
    case SessionBusAnswer::Bus::Answered:
        // Qt's session bus is the connection of this name: made here by the
        // address, QDBusConnection::sessionBus() returns it from now on.
        (void)QDBusConnection::connectToBus(QString::fromStdString(SessionBusAddress()),
                                            QStringLiteral("qt_default_session_bus"));
        break;
    case SessionBusAnswer::Bus::Refused: break;  // no bus, as on a desktop without one
    case SessionBusAnswer::Bus::Silent: WriteProgramLine("工作階段匯流排（D-Bus）沒有回應，這次不啟用無障礙功能"); break;
    }
    (void)QAccessible::isActive();
}

}  // namespace brontal
