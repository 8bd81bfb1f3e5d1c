#pragma once
// Puts the pixels of the clock's frame that changed straight onto its X
// window, one PutImage for each rectangle of them: no backing store in
// between and, after a window's first frame, nothing to wait for, so a new
// frame costs the program no wakeup of its own. Qt's
// paint of a widget copies the frame into its backing store first and sends
// the whole window each time. It serves only an X display whose window
// pixels are laid out as the frame's (32 bits a pixel, 8 bits each of red,
// green and blue in the host's byte order); everywhere else the window paints
// through Qt as usual.
#include <QtGui/qwindowdefs.h>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <span>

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
    // Sends the rectangles of the frame (Format_RGB32) to the same places on
    // the window, whose top left corner the frame's is, the frame enlarged
    // `zoom` times by whole pixels on the way (the rectangles are the frame's,
    // each of its pixels a square of zoom x zoom on the window); false, and
    // nothing sent, where the window does not suit. The caller gives what changed
    // since the frame it last sent to this window, the whole frame for a
    // repaint; a window that never had a frame from here gets the whole one,
    // and the server's answer to it is awaited: false where the server
    // refused it, and the window does not suit from then on. Later frames
    // wait for nothing; an error in them comes to Qt as any X error does.
    bool put(WId window, const QImage& frame, int zoom, std::span<const QRect> rects);

private:
    enum class Check { No, Yes };
    explicit XcbFrameOutput(xcb_connection_t* connection) : connection_(connection) {}
    // False where the requests were checked and one of them failed.
    bool send(std::uint32_t window, const QImage& frame, int zoom, QRect rect, Check check);

    xcb_connection_t* connection_;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;
    std::uint8_t depth_ = 0;
    bool suits_ = false;
    bool sentWhole_ = false;          // window_ has had a whole frame
    std::uint32_t requestBytes_ = 0;  // the most one request may carry
    // The rows of a rectangle narrower than the frame or enlarged, packed for
    // a request; it grows to the largest request sent, at most 64 kB.
    std::unique_ptr<std::uint32_t[]> packed_;
    std::size_t packedPixels_ = 0;
};

}  // namespace brontal
