#pragma once
// Qt's accessibility bridge, for screen readers, started before the first
// window without waiting for a session bus that does not answer (see
// SessionBus.h).
#include "ui/application/SessionBus.h"

namespace brontal {

// Starts the probe of the session bus, before the application object.
SessionBusProbe ProbeSessionBus();

// Takes the probe's answer, within a second of its start. A bus that
// answered becomes Qt's own session bus; otherwise Qt finds none and its
// bridge stays off, and a bus that did not answer is one line on the
// standard error output. The bridge starts now, while Qt's D-Bus thread is
// free: Qt opens its buses on that thread and waits for it, and the opening
// of a notification's bus that does not answer would keep it for good.
void StartAccessibilityBridge(SessionBusProbe& probe);

}  // namespace brontal
