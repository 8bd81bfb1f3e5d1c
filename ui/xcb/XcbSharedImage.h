#pragma once
// The window's pixels kept in memory the X server shares with the program
// (MIT-SHM): a rectangle written here reaches the window with a request of 40
// bytes that names it, where a PutImage carries the rectangle's pixels through
// the connection and the server copies them out of it once more.
//
// The puts ask for no completion event, which would wake the program once
// more for each frame, so nothing tells when the server has read a part of
// the image. Its user keeps to two rules instead: the image holds, at every
// pixel a put covers, what the window is to show there (a new image is
// written whole, and each change before the put that covers it), and a pixel
// is only ever overwritten with what the window is to show there later. A
// part the server has not read yet when a later frame writes over it then
// carries those newer pixels, and the later frame's own put, queued right
// behind (the server takes one client's requests in order), covers every
// pixel that changed: a lagging server can show a mix of two frames for as
// long as it takes between two puts, and no pixel stays wrong. A round trip
// before each write (a GetInputFocus) would cost the program a wakeup a
// frame, and two images taken in turns would double the writes and the
// memory, each to spare the window that instant.
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace brontal {

class XcbSharedImage {
public:
    // An image of `size` 32-bit pixels shared with the server, or nullptr where
    // it cannot be: a server without MIT-SHM, a connection that is not local (a
    // segment's number names memory on the server's own machine), or a segment
    // the system would not make or the server would not attach. The segment is
    // the user's alone (mode 0600), the server attaches it read-only, and it is
    // removed once the server has attached it, so that it goes with the last of
    // the two that detaches, however the program ends.
    static std::unique_ptr<XcbSharedImage> Make(xcb_connection_t* connection, QSize size);
    ~XcbSharedImage();
    XcbSharedImage(const XcbSharedImage&) = delete;
    XcbSharedImage& operator=(const XcbSharedImage&) = delete;

    QSize size() const { return size_; }
    std::uint32_t* row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * size_.width(); }
    // Puts the image's rectangle at the same place on the drawable; checked,
    // the server's answer is awaited, and false where it refused.
    bool put(std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth, QRect rect, bool checked);

private:
    XcbSharedImage(xcb_connection_t* connection, QSize size) : connection_(connection), size_(size) {}

    xcb_connection_t* connection_;
    QSize size_;
    std::uint32_t segment_ = 0;  // the server's name for it
    std::uint32_t* pixels_ = nullptr;
};

}  // namespace brontal
