// A 140 x 140 window at the screen's middle that gets one 40 x 14 image each
// second, as a clock's changed pixels would: what one small request a second
// costs the client and the X server, with no toolkit and no drawing.
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

int main(void) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, (screen->width_in_pixels - 140) / 2,
                      (screen->height_in_pixels - 140) / 2, 140, 140, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_flush(c);
    static uint32_t pixels[40 * 14];
    for (unsigned second = 0;; ++second) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        poll(0, 0, (int)(1000 - now.tv_nsec / 1000000) + 2);
        memset(pixels, (int)(second & 0xff), sizeof pixels);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, 40, 14, 50, 20, 0, screen->root_depth,
                      sizeof pixels, (const uint8_t*)pixels);
        xcb_flush(c);
        for (xcb_generic_event_t* e; (e = xcb_poll_for_event(c)) != NULL;) free(e);
        if (xcb_connection_has_error(c)) return 1;
    }
}
