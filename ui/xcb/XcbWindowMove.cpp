#include "XcbWindowMove.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cstdint>

#include "ui/xcb/XcbConnection.h"

namespace brontal {

bool XcbMoveWindow(WId window, int x, int y) {
    xcb_connection_t* const connection = XcbConnection();
    if (connection == nullptr || window == 0) return false;
    const std::int32_t values[] = {x, y};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         values);
    xcb_flush(connection);
    return true;
}

class XcbMoveReports::Filter final : public QAbstractNativeEventFilter {
public:
    explicit Filter(std::function<bool(WId, int, int)> keep) : keep_(std::move(keep)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client, so 150 and 22 both count as
        // ConfigureNotify.
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        return keep_(configure->window, configure->x, configure->y);
    }

private:
    std::function<bool(WId, int, int)> keep_;
};

XcbMoveReports::XcbMoveReports(std::function<bool(WId, int, int)> keep)
    : filter_(std::make_unique<Filter>(std::move(keep))) {
    // The application object must already exist.
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

XcbMoveReports::~XcbMoveReports() {
    // The application may be gone first, leaving nothing to remove from.
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

}  // namespace brontal
