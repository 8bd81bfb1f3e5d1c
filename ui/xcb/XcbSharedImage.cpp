#include "XcbSharedImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <limits>

namespace brontal {
namespace {

// A segment's number means the same memory to the server only on this
// machine: the connection must be a local socket.
bool LocalConnection(xcb_connection_t* connection) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int fd = xcb_get_file_descriptor(connection);
    return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.ss_family == AF_UNIX;
}

bool Checked(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    const bool done = error == nullptr;
    std::free(error);
    return done;
}

}  // namespace

std::unique_ptr<XcbSharedImage> XcbSharedImage::Make(xcb_connection_t* connection, QSize size) {
    constexpr int kMost = std::numeric_limits<std::uint16_t>::max();
    if (size.isEmpty() || size.width() > kMost || size.height() > kMost) return nullptr;
    // Qt asked for the extension when it opened the connection: no round trip.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (extension == nullptr || !extension->present || !LocalConnection(connection)) return nullptr;
    const auto bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id == -1) return nullptr;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    auto image = std::unique_ptr<XcbSharedImage>(new XcbSharedImage(connection, size));
    image->pixels_ = static_cast<std::uint32_t*>(at);
    const std::uint32_t segment = xcb_generate_id(connection);
    const bool attached =
        Checked(connection, xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 1));
    // Both sides have it now, or the server never will: from here on it lives
    // only as long as one of them keeps it attached.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) return nullptr;  // the destructor detaches the program's side
    image->segment_ = segment;
    return image;
}

// The server keeps the segment until it reaches the detach, which comes after
// every put that names it: the puts still queued read memory that lives on.
XcbSharedImage::~XcbSharedImage() {
    if (segment_ != 0) xcb_shm_detach(connection_, segment_);
    if (pixels_ != nullptr) shmdt(pixels_);
}

bool XcbSharedImage::put(std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth, QRect rect, bool checked) {
    const auto width = static_cast<std::uint16_t>(size_.width());
    const auto height = static_cast<std::uint16_t>(size_.height());
    const auto left = static_cast<std::uint16_t>(rect.left());
    const auto top = static_cast<std::uint16_t>(rect.top());
    const auto rectWidth = static_cast<std::uint16_t>(rect.width());
    const auto rectHeight = static_cast<std::uint16_t>(rect.height());
    const auto x = static_cast<std::int16_t>(rect.left());
    const auto y = static_cast<std::int16_t>(rect.top());
    // send_event 0: no completion event (the header says why none is needed).
    if (!checked) {
        xcb_shm_put_image(connection_, drawable, gc, width, height, left, top, rectWidth, rectHeight, x, y, depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        return true;
    }
    return Checked(connection_, xcb_shm_put_image_checked(connection_, drawable, gc, width, height, left, top,
                                                          rectWidth, rectHeight, x, y, depth,
                                                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0));
}

}  // namespace brontal
