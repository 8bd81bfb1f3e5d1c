#include "XcbFrameOutput.h"

#include <xcb/xcb.h>
#include <QSysInfo>

#include <algorithm>
#include <cstdlib>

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
// clock a new one.
bool XcbFrameOutput::suits(WId id) {
    const auto window = static_cast<std::uint32_t>(id);
    if (window == window_) return suits_;
    if (gc_ != 0) xcb_free_gc(connection_, gc_);
    gc_ = 0;
    window_ = window;
    suits_ = false;
    sentWhole_ = false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    if (attributes == nullptr) return false;
    const xcb_visualid_t visualId = attributes->visual;
    std::free(attributes);
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_visualtype_t* visual = FindVisual(setup, visualId, depth_);
    suits_ = visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000 &&
             visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff && ThirtyTwoBitsAPixel(setup, depth_);
    if (suits_) {
        gc_ = xcb_generate_id(connection_);
        // No exposures: the window's own expose events bring the paints.
        const std::uint32_t noExposures = 0;
        xcb_create_gc(connection_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return suits_;
}

bool XcbFrameOutput::put(WId window, const QImage& frame, const RowBands& rows) {
    if (frame.format() != QImage::Format_RGB32 || !suits(window)) return false;
    const RowBands send = sentWhole_ ? rows.clippedTo(frame.height()) : RowBands::Whole(frame.height());
    sentWhole_ = true;
    // A zoomed frame can be larger than one request may carry: each band goes
    // in as few requests of whole rows as the server takes.
    const auto bytesPerLine = static_cast<std::uint32_t>(frame.bytesPerLine());
    const std::uint32_t headerBytes = sizeof(xcb_put_image_request_t);
    const int rowsPerRequest =
        std::max(1, static_cast<int>((requestBytes_ > headerBytes ? requestBytes_ - headerBytes : 0) / bytesPerLine));
    for (const RowBand band : send) {
        for (int y = band.top; y < band.bottom; y += rowsPerRequest) {
            const int rowCount = std::min(rowsPerRequest, band.bottom - y);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window), gc_,
                          static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(rowCount), 0,
                          static_cast<std::int16_t>(y), 0, depth_, bytesPerLine * static_cast<std::uint32_t>(rowCount),
                          frame.constScanLine(y));
        }
    }
    if (!send.empty()) xcb_flush(connection_);
    return true;
}

}  // namespace brontal
