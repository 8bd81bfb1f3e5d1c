#pragma once
// Puts the clock's frame straight onto its X window with one PutImage: no
// backing store in between and nothing to wait for, so a new frame costs the
// program no wakeup of its own. Qt's paint of a widget copies the frame into
// its backing store first and sends the whole window each time. It serves only an X display whose window
// pixels are laid out as the frame's (32 bits a pixel, 8 bits each of red,
// green and blue in the host's byte order); everywhere else the window paints
// through Qt as usual.
#include <QtGui/qwindowdefs.h>
#include <QImage>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace brontal {

class XcbFrameOutput {
public:
    // The output for this program's display, or nullptr where it cannot serve.
    static std::unique_ptr<XcbFrameOutput> ForThisDisplay();
    ~XcbFrameOutput();
    XcbFrameOutput(const XcbFrameOutput&) = delete;
    XcbFrameOutput& operator=(const XcbFrameOutput&) = delete;

    // Whether the window's pixels are laid out as the frame's; asked of the
    // X server once for each native window.
    bool suits(WId window);
    // Sends the frame (Format_RGB32) to the window's top left corner; false,
    // and nothing sent, where the window does not suit. Where the window
    // holds the frame last sent to it (a new frame of the running clock, not
    // a repaint), only the band of rows that changed goes: the second hand
    // moves over a small part of the face.
    bool put(WId window, const QImage& frame, bool windowHoldsLastFrame);

private:
    explicit XcbFrameOutput(xcb_connection_t* connection) : connection_(connection) {}

    xcb_connection_t* connection_;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;
    std::uint8_t depth_ = 0;
    bool suits_ = false;
    std::uint32_t requestBytes_ = 0;  // the most one request may carry
    QImage sent_;                     // the frame last sent to window_, in a buffer of its own
};

}  // namespace brontal
