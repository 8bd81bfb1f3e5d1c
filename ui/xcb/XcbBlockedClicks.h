#pragma once
// Left clicks on a window that a modal dialog or box blocks. Qt drops the
// mouse events of every window outside the modal one before any widget or
// event filter of the application sees them; the X server still sends them
// to the window, and here they are read as they arrive, before Qt drops them.
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>

namespace brontal {

class XcbBlockedClicks {
public:
    // For as long as it lives, runs `clicked` from the event loop after each
    // press and release of the left button on the window that `window` names
    // now, the pointer having moved by at most `slop` pixels, while a modal
    // window is open. Nothing is heard where the program does not run on X.
    XcbBlockedClicks(std::function<WId()> window, int slop, std::function<void()> clicked);
    ~XcbBlockedClicks();
    XcbBlockedClicks(const XcbBlockedClicks&) = delete;
    XcbBlockedClicks& operator=(const XcbBlockedClicks&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace brontal
