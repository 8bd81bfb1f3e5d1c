// The floor under the clock window: the same work with no toolkit at all. A
// 140 x 140 window made with plain xcb, a timerfd every 50 ms that reads the
// local time, and once a second a new frame (a ring and a moving hand) sent
// with one PutImage. What bench/process/run.sh measures on it is the physical
// cost of twenty wakeups a second and one frame; the Qt program can only come
// near it, never under it.
//
//   FLOOR_PERIOD_MS  the timer period (default 50; 1000 shows what one wakeup
//                    a second would cost)
//   FLOOR_FLOAT      1: moves the window one pixel each way on every tick,
//                    bouncing off the screen's edges, with one ConfigureWindow
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kSide = 140;

void DrawFrame(std::vector<std::uint32_t>& pixels, int second) {
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            const int r2 = dx * dx + dy * dy;
            pixels[static_cast<std::size_t>(y * kSide + x)] =
                r2 > 69 * 69 ? 0xff000000u : r2 > 60 * 60 ? 0xff0000ffu : 0xffd8c8b0u;
        }
    }
    const double angle = second * M_PI / 30.0;
    for (int step = 0; step < 50; ++step) {
        const int x = kSide / 2 + static_cast<int>(step * std::sin(angle));
        const int y = kSide / 2 - static_cast<int>(step * std::cos(angle));
        pixels[static_cast<std::size_t>(y * kSide + x)] = 0xff000080u;
    }
}

int LocalSecond() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return tm.tm_sec;
}

}  // namespace

int main() {
    const char* period = std::getenv("FLOOR_PERIOD_MS");
    const long periodMs = period && *period ? std::strtol(period, nullptr, 10) : 50;
    const char* floatSetting = std::getenv("FLOOR_FLOAT");
    const bool floating = floatSetting && std::strcmp(floatSetting, "1") == 0;

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xcb-floor: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kSide, kSide, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, values);
    static const char kClass[] = "xcb-floor\0Xcb-floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass,
                        kClass);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    xcb_map_window(c, window);
    xcb_flush(c);

    std::vector<std::uint32_t> pixels(kSide * kSide);
    int shown = -1;
    bool exposed = false;
    auto present = [&] {
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kSide, kSide, 0, 0, 0, screen->root_depth,
                      static_cast<std::uint32_t>(pixels.size() * 4), reinterpret_cast<const std::uint8_t*>(pixels.data()));
        xcb_flush(c);
    };

    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec every{{periodMs / 1000, (periodMs % 1000) * 1'000'000},
                           {periodMs / 1000, (periodMs % 1000) * 1'000'000}};
    timerfd_settime(timer, 0, &every, nullptr);

    int left = (screen->width_in_pixels - kSide) / 2, top = (screen->height_in_pixels - kSide) / 2;
    int dx = 1, dy = 1;
    auto floatStep = [&] {
        if (left + dx < 0 || left + dx > screen->width_in_pixels - kSide) dx = -dx;
        if (top + dy < 0 || top + dy > screen->height_in_pixels - kSide) dy = -dy;
        left += dx;
        top += dy;
        const std::uint32_t where[] = {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top)};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, where);
        xcb_flush(c);
    };

    pollfd fds[] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {timer, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_EXPOSE) {
                exposed = true;
                shown = -1;  // draw again on this tick
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c)) return 0;
        const int second = LocalSecond();
        if (exposed && second != shown) {
            shown = second;
            DrawFrame(pixels, second);
            present();
        }
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents & POLLIN) {
            std::uint64_t expirations = 0;
            if (read(timer, &expirations, sizeof expirations) < 0) continue;
            if (floating && exposed) floatStep();
        }
    }
}
