#pragma once
// When the X server goes away, which is how a desktop session commonly ends
// for an X11 program (above all under XWayland), Qt reports the broken
// connection and ends the process at once with code 1. This hears that report
// and runs the clock's ending first, so the settings are saved, and then ends
// the process with the status the ending gives. There is no display left for
// an error box, so an error of the ending goes to the standard error output,
// and the process ends with 1: the ending is the save, which failed.
#include <functional>

namespace brontal {

class DisplayLoss {
public:
    // Installs the watch with the ending to run, which returns the exit
    // status; a later call replaces it. Without an ending the status is 0.
    static void Install(std::function<int()> ending);
};

}  // namespace brontal
