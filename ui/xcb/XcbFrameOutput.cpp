#include "XcbFrameOutput.h"

#include <xcb/xcb.h>
#include <QSysInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/xcb/RowWidening.h"
#include "ui/xcb/XcbConnection.h"

namespace brontal {
namespace {

// The frame's pixels are 0xffRRGGBB words; X reads them as such when its
// image byte order is the host's.
constexpr std::uint8_t kHostImageOrder =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id, std::uint8_t& depth) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id != id) continue;
                depth = depths.data->depth;
                return visuals.data;
            }
        }
    }
    return nullptr;
}

// The most pixels packed for one request: a narrow rectangle of a zoomed
// frame goes in requests of up to 64 kB.
constexpr int kPackedPixels = 16384;

bool ThirtyTwoBitsAPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad <= 32;
    }
    return false;
}

}  // namespace

std::unique_ptr<XcbFrameOutput> XcbFrameOutput::ForThisDisplay() {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) return nullptr;
    if (xcb_get_setup(connection)->image_byte_order != kHostImageOrder) return nullptr;
    auto output = std::unique_ptr<XcbFrameOutput>(new XcbFrameOutput(connection));
    // Known to the connection since it was opened.
    output->requestBytes_ = xcb_get_maximum_request_length(connection) * 4;
    return output;
}

XcbFrameOutput::~XcbFrameOutput() {
    if (gc_ != 0) xcb_free_gc(connection_, gc_);
}

// Asked once for each native window: a change of the window's flags gives the
// clock a new one. The window's attributes and its graphics context are asked
// for together, and both answers awaited: one round trip, in which a window
// that has gone or a context the server would not make is seen here rather
// than in an error event after each frame.
bool XcbFrameOutput::suits(WId id) {
    const auto window = static_cast<std::uint32_t>(id);
    if (window == window_) return suits_;
    if (gc_ != 0) xcb_free_gc(connection_, gc_);
    gc_ = 0;
    window_ = window;
    suits_ = false;
    sentWhole_ = false;
    const xcb_get_window_attributes_cookie_t asked = xcb_get_window_attributes(connection_, window);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    // No exposures: the window's own expose events bring the paints.
    const std::uint32_t noExposures = 0;
    const xcb_void_cookie_t made = xcb_create_gc_checked(connection_, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection_, asked, nullptr);
    xcb_generic_error_t* error = xcb_request_check(connection_, made);
    if (error == nullptr) gc_ = gc;
    std::free(error);
    if (attributes == nullptr || gc_ == 0) {
        std::free(attributes);
        return false;
    }
    const xcb_visualid_t visualId = attributes->visual;
    std::free(attributes);
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_visualtype_t* visual = FindVisual(setup, visualId, depth_);
    suits_ = visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000 &&
             visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff && ThirtyTwoBitsAPixel(setup, depth_);
    return suits_;
}

bool XcbFrameOutput::put(WId window, const QImage& frame, int zoom, std::span<const QRect> rects) {
    if (frame.format() != QImage::Format_RGB32 || zoom < 1 || !suits(window)) return false;
    const auto id = static_cast<std::uint32_t>(window);
    bool sent = false;
    if (!sentWhole_) {
        // A window's first frame is checked: a server that takes the
        // requests but not the image (a format it would not draw) makes the
        // window paint through Qt from then on. Later frames are sent as
        // this one was and cost no round trip.
        if (!send(id, frame, zoom, frame.rect(), Check::Yes)) {
            suits_ = false;
            return false;
        }
        sentWhole_ = sent = true;
    } else {
        for (const QRect& rect : rects) {
            const QRect inside = rect & frame.rect();
            if (inside.isEmpty()) continue;
            send(id, frame, zoom, inside, Check::No);
            sent = true;
        }
    }
    if (sent) xcb_flush(connection_);
    return true;
}

// A rectangle as few requests of whole rows as the server takes (a zoomed
// frame can be larger than one request may carry). The rows of a whole-width
// rectangle of an unzoomed frame lie one after another in it and go as they
// are; a narrower or enlarged one's are packed first, a few rows at a time,
// each row of the frame widened once and copied to the rows below it. Checked, all the
// requests are sent first and their answers awaited after: the first check
// waits for the server to reach the last of them, one round trip for all.
bool XcbFrameOutput::send(std::uint32_t window, const QImage& frame, int zoom, QRect rect, Check check) {
    const bool whole = rect.width() == frame.width() && zoom == 1;
    // The rectangle on the window.
    const QRect on(rect.topLeft() * zoom, rect.size() * zoom);
    const auto rowBytes = static_cast<std::uint32_t>(on.width()) * 4;
    const std::uint32_t headerBytes = sizeof(xcb_put_image_request_t);
    int rowsPerRequest = static_cast<int>((requestBytes_ > headerBytes ? requestBytes_ - headerBytes : 0) / rowBytes);
    if (!whole) {
        // Whole rows of the frame in a request, each zoom rows on the window.
        rowsPerRequest = std::min({rowsPerRequest, on.height(), static_cast<int>(kPackedPixels / on.width())});
        if (zoom > 1) rowsPerRequest = std::max(zoom, rowsPerRequest / zoom * zoom);
        const auto pixels = static_cast<std::size_t>(std::max(1, rowsPerRequest)) * on.width();
        if (pixels > packedPixels_) {
            packed_.reset(new std::uint32_t[pixels]);
            packedPixels_ = pixels;
        }
    }
    rowsPerRequest = std::max(1, rowsPerRequest);
    std::vector<xcb_void_cookie_t> cookies;
    for (int y = on.top(); y <= on.bottom(); y += rowsPerRequest) {
        const int rowCount = std::min(rowsPerRequest, on.bottom() + 1 - y);
        const uchar* data = frame.constScanLine(y);
        if (!whole) {
            for (int i = 0; i < rowCount; i += zoom) {
                std::uint32_t* row = packed_.get() + static_cast<std::ptrdiff_t>(i) * on.width();
                WidenRow(reinterpret_cast<const std::uint32_t*>(frame.constScanLine((y + i) / zoom)) + rect.left(),
                      rect.width(), zoom, row);
                for (int copy = 1; copy < zoom; ++copy)
                    std::memcpy(row + static_cast<std::ptrdiff_t>(copy) * on.width(), row, rowBytes);
            }
            data = reinterpret_cast<const uchar*>(packed_.get());
        }
        const auto width = static_cast<std::uint16_t>(on.width());
        const auto height = static_cast<std::uint16_t>(rowCount);
        const auto left = static_cast<std::int16_t>(on.left());
        const auto top = static_cast<std::int16_t>(y);
        const std::uint32_t bytes = rowBytes * static_cast<std::uint32_t>(rowCount);
        if (check == Check::No) {
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, width, height, left, top, 0, depth_,
                          bytes, data);
            continue;
        }
        cookies.push_back(xcb_put_image_checked(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, width, height,
                                                left, top, 0, depth_, bytes, data));
    }
    bool failed = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        failed = failed || error != nullptr;
        std::free(error);
    }
    return !failed;
}

}  // namespace brontal
