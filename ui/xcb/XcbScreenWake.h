#pragma once
// Wakes the screen for the ringing alarm: resets the X server's screen saver
// as input would, and turns on a display that DPMS put to sleep. Qt has no
// way to reach either: both are requests of the X server's own
// (ForceScreenSaver, and ForceLevel of the DPMS extension).
namespace brontal {

// Sends the requests where the program runs on X and returns without waiting
// for the server (only the first call asks once whether it has DPMS); false,
// and nothing sent, on any other platform.
bool XcbWakeScreen();

}  // namespace brontal
