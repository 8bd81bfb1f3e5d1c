"""End-to-end tests of the alarm dialog's file chooser, and of the dialogs and the menu on a screen
that their zoom would overflow, on a private X desktop.

    chooser_e2e.py BINARY CASE

runs one case, as clock_e2e.py does; screenshots go to BRONTAL_E2E_SHOTS.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, MENU_KEYS, Clock, Desktop, check, wait_for  # noqa: E402
from clock_e2e import shoot, write_tone  # noqa: E402

# Where the chime's file box lies in the dialog, designed for its 346 x 266 client area.
CHIME_BOX_CENTRE = (8 + 16 + 100, 128 + 48 + 10)
DESIGNED_CLIENT = (346, 266)


def open_dialog(desktop, clock):
    clock.choose(*MENU_KEYS["K21"])
    dialog = wait_for(clock.boxes, what="the dialog")[0]
    desktop.xdotool("windowactivate", "--sync", dialog)
    wait_for(lambda: desktop.run(["xdotool", "getactivewindow"]).strip() == str(dialog),
             what="the dialog to take the focus")
    return dialog


def open_chooser(desktop, clock, keys):
    """Presses a browse button from the dialog's first control; returns the chooser's window."""
    before = set(clock.boxes())
    desktop.xdotool("key", "--delay", "40", *keys)
    chooser = wait_for(lambda: set(clock.boxes()) - before, what="the file chooser")
    window = chooser.pop()
    wait_for(lambda: frame_extents(desktop, window), what="the chooser's frame")
    return window


def frame_extents(desktop, window):
    """(left, right, top, bottom) of the window manager's frame, once it has one."""
    out = desktop.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
    _, _, values = out.partition("=")
    parts = [int(v) for v in values.replace(",", " ").split()]
    return tuple(parts) if len(parts) == 4 else None


def outer_geometry(desktop, window):
    x, y, width, height = desktop.geometry(window)
    left, right, top, bottom = frame_extents(desktop, window)
    return x - left, y - top, width + left + right, height + top + bottom


def case_chooser_fits_the_screen(binary):
    """On a 1280 x 800 screen the chooser, frame and all, lies within the screen at every zoom (its
    shots show it in the folder of the alarm's sound)."""
    for zoom in (1, 2, 3, 4):
        with Desktop(1280, 800) as desktop:
            with Clock(desktop, binary) as clock:
                sounds = os.path.join(clock.folder, "sounds")
                os.mkdir(sounds)
                alarm = os.path.join(sounds, "alarm.wav")
                write_tone(alarm)
                clock.write_settings([("Alam", 1), ("Afile", alarm), ("X", 10), ("Y", 10)])
                clock.start(args=["--zoom", str(zoom)], zoom=zoom)
                clock.window()
                open_dialog(desktop, clock)
                # CheckBox1, the hour, the minute, the alarm's box, then its browse button.
                chooser = open_chooser(desktop, clock, ["Tab"] * 4 + ["space"])

                def within_screen():
                    left, top, width, height = outer_geometry(desktop, chooser)
                    return left >= 0 and top >= 0 and left + width <= 1280 and top + height <= 800
                try:
                    wait_for(within_screen, what="the chooser within the screen")
                finally:
                    print("zoom %d: the chooser's frame is %s" % (zoom, outer_geometry(desktop, chooser)))
                shoot(desktop, "chooser-zoom-%d" % zoom)
                title = desktop.run(["xdotool", "getwindowname", str(chooser)]).strip()
                check(title, "the chooser has no title")
                desktop.xdotool("key", "Escape")
                wait_for(lambda: chooser not in clock.boxes(), what="the chooser to close")


def case_chooser_leaves_no_popup(binary):
    """A path typed into the chooser with its completion popup open, and Enter: the chooser and its popup
    go, and the next click and typing reach the dialog."""
    with Desktop() as desktop:
        with Clock(desktop, binary) as clock:
            chime = os.path.join(clock.folder, "chime.wav")
            write_tone(chime)
            clock.write_settings([("Jiho", 1)])
            clock.start()
            clock.window()
            dialog = open_dialog(desktop, clock)
            # With the alarm off, the chime's box follows CheckBox1, then its browse button.
            chooser = open_chooser(desktop, clock, ["Tab", "Tab", "space"])
            windows_before = set(desktop.windows_of(clock.process.pid))
            desktop.xdotool("type", "--delay", "40", chime[:-4])
            wait_for(lambda: set(desktop.windows_of(clock.process.pid)) - windows_before,
                     what="the completion popup")
            desktop.xdotool("type", "--delay", "40", chime[-4:])
            shoot(desktop, "chooser-popup-open")
            desktop.xdotool("key", "Return")
            wait_for(lambda: chooser not in desktop.windows_of(clock.process.pid), what="the chooser to close")
            # The completion popup goes with the chooser: the clock and the dialog are all that stay.
            wait_for(lambda: set(desktop.windows_of(clock.process.pid)) == {clock.window(), dialog},
                     what="no window but the clock and the dialog")
            shoot(desktop, "chooser-closed")

            x, y, width, height = desktop.geometry(dialog)
            desktop.xdotool("mousemove", x + CHIME_BOX_CENTRE[0] * width // DESIGNED_CLIENT[0],
                            y + CHIME_BOX_CENTRE[1] * height // DESIGNED_CLIENT[1], "click", "1")
            desktop.xdotool("key", "ctrl+a")
            desktop.xdotool("type", "--delay", "30", "/typed.wav")
            # From the chime's box: its browse button, its play button, then OK.
            desktop.xdotool("key", "--delay", "40", "Tab", "Tab", "Tab", "Return")
            wait_for(lambda: not clock.boxes(), what="the dialog to close")
            clock.choose(*MENU_KEYS["Close1"])
            check(clock.wait() == 0, "exit code is not 0")
            saved = dict(clock.settings())
            check(saved["Jfile"] == "/typed.wav", "the chime's box holds %r, not what was typed" % saved["Jfile"])


def within(geometry, width, height):
    left, top, w, h = geometry
    return left >= 0 and top >= 0 and left + w <= width and top + h <= height


def case_dialogs_fit_the_screen(binary):
    """At zoom 4 on a 1280 x 800 screen the menu opens in one column, and the alarm dialog, with its OK
    button, and the alarm's options lie within the screen, frames and all, drawn at a smaller zoom."""
    with Desktop(1280, 800) as desktop:
        with Clock(desktop, binary) as clock:
            clock.write_settings([("Alam", 1), ("X", 10), ("Y", 10)])
            clock.start(args=["--zoom", "4"], zoom=4)
            clock.window()
            before = set(clock.boxes())
            clock.open_menu()
            menu = wait_for(lambda: set(clock.boxes()) - before, what="the menu").pop()
            geometry = desktop.geometry(menu)
            print("the menu is %s" % (geometry,))
            shoot(desktop, "menu-zoom-4-on-1280x800")
            check(within(geometry, 1280, 800), "the menu %s leaves the screen" % (geometry,))
            # One column at zoom 3 is about 470 pixels wide; two columns at zoom 4 were 1238.
            check(geometry[2] < 700, "the menu %s is in two columns" % (geometry,))
            desktop.xdotool("key", "Escape")
            wait_for(lambda: menu not in clock.boxes(), what="the menu to close")

            dialog = open_dialog(desktop, clock)
            wait_for(lambda: frame_extents(desktop, dialog), what="the dialog's frame")
            outer = wait_for(lambda: within(outer_geometry(desktop, dialog), 1280, 800) and
                             outer_geometry(desktop, dialog), what="the dialog within the screen")
            print("the dialog's frame is %s" % (outer,))
            x, y, width, height = desktop.geometry(dialog)
            # OK, designed at (168, 232) to (243, 257) of the 346 x 266 client area.
            ok_right = x + 243 * width // DESIGNED_CLIENT[0]
            ok_bottom = y + 257 * height // DESIGNED_CLIENT[1]
            check(ok_right <= 1280 and ok_bottom <= 800, "OK ends at (%d, %d), off the screen" % (ok_right, ok_bottom))
            shoot(desktop, "dialog-zoom-4-on-1280x800")

            # CheckBox1, the hour, the minute, the alarm's box, browse, play, then the options' button.
            options = open_chooser(desktop, clock, ["Tab"] * 6 + ["space"])
            title = desktop.run(["xdotool", "getwindowname", str(options)]).strip()
            check(title == "響鬧選項", "not the options: %r" % title)
            wait_for(lambda: within(outer_geometry(desktop, options), 1280, 800),
                     what="the options within the screen")
            print("the options' frame is %s" % (outer_geometry(desktop, options),))
            shoot(desktop, "options-zoom-4-on-1280x800")
            desktop.xdotool("key", "Escape")
            wait_for(lambda: options not in clock.boxes(), what="the options to close")


CASES = {
    "chooser_fits_the_screen": case_chooser_fits_the_screen,
    "dialogs_fit_the_screen": case_dialogs_fit_the_screen,
    "chooser_leaves_no_popup": case_chooser_leaves_no_popup,
}



if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
