"""End-to-end tests of the clock program on a private X desktop.

    clock_e2e.py BINARY CASE

runs one case; ctest runs each case as a test of its own, side by side.
Screenshots go to the folder in BRONTAL_E2E_SHOTS when it is set.
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (run_case, MENU_KEYS, SETTINGS_KEYS, SIGNALS, Clock, Desktop, TestFailure, check,  # noqa: E402
                     read_ini, wait_for)

BLACK = (0, 0, 0)  # the bare desktop below the clock


def shoot(desktop, name, crop=None):
    folder = os.environ.get("BRONTAL_E2E_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        desktop.save_png(os.path.join(folder, name + ".png"), crop)


def check_round(desktop, clock):
    """The corners of the square show the desktop; the circle shows the clock."""
    x, y = clock.position()
    shot = desktop.screenshot()
    for cx, cy in ((2, 2), (137, 2), (2, 137), (137, 137), (12, 12)):
        check(shot.pixel(x + cx, y + cy) == BLACK, "corner (%d, %d) is not the desktop" % (cx, cy))
    for cx, cy in ((70, 3), (3, 70), (70, 70), (136, 70), (70, 136)):
        check(shot.pixel(x + cx, y + cy) != BLACK, "(%d, %d) inside the circle shows no clock" % (cx, cy))


def drag(desktop, start, delta):
    """Presses the left button at start and moves the pointer by delta in steps of a few pixels."""
    x, y = start
    steps = max(10, max(abs(delta[0]), abs(delta[1])) // 4)
    desktop.xdotool("mousemove", x, y, "mousedown", 1)
    for i in range(1, steps + 1):
        desktop.xdotool("mousemove", x + delta[0] * i // steps, y + delta[1] * i // steps)
        time.sleep(0.01)  # the pace of a hand: motion events apart, not one jump
    desktop.xdotool("mouseup", 1)


def drag_clock(desktop, clock, delta):
    """Drags the clock by its centre; returns where it ends up: moved by exactly delta."""
    x, y = clock.position()
    drag(desktop, (x + 70, y + 70), delta)
    wait_for(lambda: clock.position() == (x + delta[0], y + delta[1]),
             what="the drag to move the clock by %s (it is at %s, from %s)" % (delta, clock.position(), (x, y)))
    return clock.position()


def end_through_menu(clock):
    clock.choose(*MENU_KEYS["Close1"])


def check_saved(clock, expected, fresh=True):
    """The settings file holds every key (in the order of a new file, when it was made from nothing)."""
    pairs = clock.settings()
    keys = [k for k, _ in pairs]
    check(keys == SETTINGS_KEYS if fresh else sorted(keys) == sorted(SETTINGS_KEYS),
          "the settings file holds %s" % keys)
    values = dict(pairs)
    for key, value in expected.items():
        check(values[key] == str(value), "%s is %r, not %r" % (key, values[key], value))


def chara_number(clock):
    return dict(read_ini(clock.chara_path)["Quivenly"])["No"]


# --- cases ------------------------------------------------------------------

def case_first_start(binary):
    """No settings: centred, character 0, normal mode, round, unscaled; moved only from inside the circle."""
    with Desktop(1023, 767) as desktop:
        # The window keeps its 140 x 140 pixels whatever scaling the user asks of the toolkit.
        with Clock(desktop, binary, env={"QT_SCALE_FACTOR": "2", "QT_SCREEN_SCALE_FACTORS": "2"}).start() as clock:
            window = clock.window()
            wait_for(lambda: os.path.exists(clock.chara_path), what="the character-number file")
            check(clock.position() == (1023 // 2 - 70, 767 // 2 - 70), "first start at %s" % (clock.position(),))
            check(chara_number(clock) == "0", "first character is not 0")
            check(not desktop.net_wm_state(window) & {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW"},
                  "first start is not in normal mode")
            clock.wait_drawn()
            check_round(desktop, clock)
            shoot(desktop, "first-start", (200, 200, 341, 283))

            x, y = clock.position()
            # A click on the clock leaves nothing pending: the next right click opens the menu.
            # The X server hands the program the click and the right click in that order.
            desktop.xdotool("mousemove", x + 40, y + 40, "click", "1")
            clock.open_menu()
            desktop.xdotool("key", "Escape")
            clock.wait_menu_closed()
            drag(desktop, (x + 3, y + 3), (60, 40))
            time.sleep(0.3)  # a while in which nothing may happen: a move would show within it
            check(clock.position() == (x, y), "a press outside the circle moved the clock")
            moved = drag_clock(desktop, clock, (60, 40))
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"X": moved[0], "Y": moved[1], "Top": 0, "Bottom": 0, "Chara": 0})


def case_drag_without_window_manager(binary):
    """Where no window manager moves the window, the clock follows the pointer itself."""
    with Desktop(800, 600, window_manager=False) as desktop:
        with Clock(desktop, binary).start() as clock:
            clock.wait_drawn()
            x, y = clock.position()
            drag(desktop, (x + 70, y + 70), (-80, 50))
            wait_for(lambda: clock.position() == (x - 80, y + 50), what="the window to follow the pointer")


def case_menu_modes(binary):
    """Stay on top, twice back to normal and still round, stay at the bottom, straight back on top."""
    with Desktop() as desktop:
        with Clock(desktop, binary).start() as clock:
            clock.window()
            at = clock.position()
            menu = clock.open_menu()
            popups = wait_for(lambda: clock.other_windows(menu), what="the menu window")
            menu_left, menu_top, _, _ = desktop.geometry(popups[0])
            check((menu_left, menu_top) == (at[0] + 70, at[1] + 70),
                  "the menu opened at (%d, %d), not at the pointer" % (menu_left, menu_top))
            desktop.wait_painted(popups[0], what="the menu drawn")
            shoot(desktop, "menu", (420, 360, at[0] - 20, at[1] - 20))
            desktop.xdotool("key", "--delay", "40", *MENU_KEYS["K1"])
            submenu = wait_for(lambda: [w for w in clock.other_windows(menu) if w not in popups],
                               what="the characters' submenu")
            desktop.wait_painted(submenu[0], what="the characters' submenu drawn")
            shoot(desktop, "menu-characters", (600, 360, at[0] - 20, at[1] - 20))
            desktop.xdotool("key", "Escape", "Escape")
            clock.wait_menu_closed()

            steps = [("K3", {"_NET_WM_STATE_ABOVE"}), ("K3", set()), ("K4", {"_NET_WM_STATE_BELOW"}),
                     ("K3", {"_NET_WM_STATE_ABOVE"}), ("K4", {"_NET_WM_STATE_BELOW"}), ("K4", set())]
            for item, expected in steps:
                clock.choose(*MENU_KEYS[item])
                wait_for(lambda: desktop.net_wm_state(clock.window()) & {"_NET_WM_STATE_ABOVE",
                                                                          "_NET_WM_STATE_BELOW"} == expected,
                         what="%s to give %s" % (item, expected or "the normal mode"))
                check(clock.position() == at, "%s moved the clock" % item)
                clock.wait_drawn()
                check_round(desktop, clock)
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"Top": 0, "Bottom": 0})


def case_top_and_bottom_saved(binary):
    """Both modes on in the file: the clock starts on top, and saves the bottom mode off."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("Top", 1), ("Bottom", 1), ("X", 300), ("Y", 200)]).start() as clock:
            window = clock.window()
            wait_for(lambda: "_NET_WM_STATE_ABOVE" in desktop.net_wm_state(clock.window()), what="stay on top")
            check("_NET_WM_STATE_BELOW" not in desktop.net_wm_state(clock.window()), "also at the bottom")
            check(clock.position() == (300, 200), "not at the saved place")
            del window
            clock.signal(SIGNALS["SIGTERM"])
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"Top": 1, "Bottom": 0, "X": 300, "Y": 200}, fresh=False)


def drift(clock, seconds=2.5):
    """The clock's places over a while of floating: all of them, and their x and y apart."""
    samples = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        samples.append(clock.position())
    return samples, [p[0] for p in samples], [p[1] for p in samples]


def case_floating_bounces(binary):
    """Floating from a saved place off the screen: back on the screen, drifting and bouncing within it."""
    width, height = 175, 165
    with Desktop(width, height) as desktop:
        with Clock(desktop, binary, settings=[("Fuyo", 1), ("X", 5000), ("Y", -50)]).start() as clock:
            clock.window()
            samples, xs, ys = drift(clock)
            check(min(xs) >= 0 and max(xs) <= width - 140, "left edge left the screen: %s" % sorted(set(xs)))
            check(min(ys) >= 0 and max(ys) <= height - 140, "top edge left the screen: %s" % sorted(set(ys)))

            def turns(values):
                moves = [b - a for a, b in zip(values, values[1:]) if b != a]
                return sum(1 for a, b in zip(moves, moves[1:]) if (a > 0) != (b > 0))
            check(turns(xs) >= 1 and turns(ys) >= 1, "no bounce on both axes: %s" % samples[::10])
            clock.signal(SIGNALS["SIGINT"])
            check(clock.wait() == 0, "exit code is not 0")
            saved = dict(clock.settings())
            check(0 <= int(saved["X"]) <= width - 140 and 0 <= int(saved["Y"]) <= height - 140,
                  "saved place %s, %s is off the screen" % (saved["X"], saved["Y"]))
            check(saved["Fuyo"] == "1", "floating was not saved")


def case_floating_stopped(binary):
    """Floating switched off from the menu: the clock stops where it is, and that place is saved."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("Fuyo", 1), ("X", 300), ("Y", 300)]).start() as clock:
            clock.window()
            wait_for(lambda: clock.position() != (300, 300), what="the clock to float")
            clock.choose(*MENU_KEYS["K19"])
            wait_for(lambda: not clock.other_windows(clock.window()), what="the menu to close")
            still = wait_still(clock)
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"Fuyo": 0, "X": still[0], "Y": still[1]}, fresh=False)


def wait_still(clock):
    """Waits until the clock has stopped floating; returns where it stands."""
    def settled():
        before = clock.position()
        time.sleep(0.3)  # six steps of floating: a floating clock moves within them
        return before if clock.position() == before else None
    return wait_for(settled, what="the clock to stop")


def case_hanging_place_kept(binary):
    """A saved place hanging over the screen's edges is used as it is, and saved again as it is."""
    # Window managers keep a piece of a new window on the screen; the program itself moves nothing.
    with Desktop(window_manager=False) as desktop:
        with Clock(desktop, binary, settings=[("X", -60), ("Y", 690)]).start() as clock:
            clock.wait_drawn()  # placed and shown
            check(clock.position() == (-60, 690), "the clock was put at %s" % (clock.position(),))
            clock.signal(SIGNALS["SIGTERM"])
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"X": -60, "Y": 690}, fresh=False)


DRAGS = {
    "in one step": [(100, 60)],
    "in three steps, the first of 40 pixels": [(40, 0), (30, 30), (30, 30)],
    "in ten steps": [(10, 6)] * 10,
}


def case_drag_exact(binary):
    """A drag moves the clock by exactly the pointer's motion, however it is split, with and without a window manager."""
    for window_manager in (True, False):
        with Desktop(window_manager=window_manager) as desktop:
            with Clock(desktop, binary, settings=[("X", 300), ("Y", 200)]).start() as clock:
                clock.wait_drawn()
                for name, steps in DRAGS.items():
                    x, y = clock.position()
                    px, py = x + 70, y + 70
                    desktop.xdotool("mousemove", px, py, "mousedown", 1)
                    for dx, dy in steps:
                        px, py = px + dx, py + dy
                        desktop.xdotool("mousemove", px, py)
                        time.sleep(0.05)  # the steps of the drag as apart as a hand makes them
                    desktop.xdotool("mouseup", 1)
                    total = (sum(d[0] for d in steps), sum(d[1] for d in steps))
                    want = (x + total[0], y + total[1])
                    try:
                        wait_at(clock, want, "a drag %s %s" % (name, "with openbox" if window_manager else "alone"))
                    except TestFailure:
                        at = clock.position()
                        raise TestFailure("a drag of %s %s (%s) moved the clock by %s" % (
                            total, name, "with openbox" if window_manager else "alone", (at[0] - x, at[1] - y)))
                    time.sleep(0.2)  # a while in which the clock may not move on
                    check(clock.position() == want, "the clock went on to %s after the drag" % (clock.position(),))
                    # Back for the next drag, by the same way.
                    desktop.xdotool("mousemove", px, py, "mousedown", 1)
                    for dx, dy in reversed(steps):
                        px, py = px - dx, py - dy
                        desktop.xdotool("mousemove", px, py)
                        time.sleep(0.05)  # the steps of the drag as apart as a hand makes them
                    desktop.xdotool("mouseup", 1)
                    wait_at(clock, (x, y), "the drag back")


def wait_at(clock, place, what):
    wait_for(lambda: clock.position() == place, what="%s (the clock is at %s)" % (what, clock.position()))


def case_rescue_at_start(binary):
    """A saved place where nothing of the clock can be reached: it starts in the nearest corner, and saves that."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("X", 2000), ("Y", 2000)]).start() as clock:
            clock.window()
            wait_at(clock, (1024 - 140, 768 - 140), "the clock in the lower right corner")
            clock.wait_drawn()
            check_round(desktop, clock)
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"X": 884, "Y": 628}, fresh=False)


def case_rescue_on_smaller_screen(binary):
    """The resolution drops under a running clock: it comes back wholly onto the screen; a drag is never undone."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("X", 850), ("Y", 600)]).start() as clock:
            clock.wait_drawn()
            check(clock.position() == (850, 600), "the clock started at %s" % (clock.position(),))
            desktop.resize_screen(800, 600)
            wait_at(clock, (800 - 140, 600 - 140), "the clock back on the smaller screen")
            shoot(desktop, "rescued-on-800x600")
            # Dragged over the edge by the user, with its centre off the screen, it stays there.
            # Held near its left edge, since the pointer itself stays on the screen.
            cx, cy = clock.centre()
            drag(desktop, (cx - 60, cy), (120, 0))
            x, y = wait_for(lambda: clock.position()[0] >= 730 and clock.position(), what="the drag over the edge (at %s)" % (clock.position(),))
            time.sleep(0.5)  # a while in which a correction would show
            check(clock.position() == (x, y), "the drag to %s was corrected to %s" % ((x, y), clock.position()))


def case_two_monitors(binary):
    """On the second of two monitors the clock floats within that monitor; it comes back when that monitor goes."""
    # The primary on the left, a small second monitor on its right.
    with Desktop(600, 400) as desktop:
        desktop.split_into_monitors((0, 0, 400, 400), (400, 0, 200, 180))
        with Clock(desktop, binary, settings=[("Fuyo", 1), ("X", 430), ("Y", 20)]).start() as clock:
            clock.window()
            samples, xs, ys = drift(clock)
            check(min(xs) >= 400 and max(xs) <= 600 - 140, "left the second monitor across: %s" % sorted(set(xs)))
            check(min(ys) >= 0 and max(ys) <= 180 - 140, "left the second monitor down: %s" % sorted(set(ys)))
            check(len(set(samples)) > 10, "the clock does not float: %s" % samples[::10])
            shoot(desktop, "second-monitor")
            # Floating off, then the second monitor is unplugged: the clock comes over to the first.
            clock.choose(*MENU_KEYS["K19"])
            clock.wait_menu_closed()
            x, y = wait_still(clock)
            desktop.run(["xrandr", "--delmonitor", "M1"])
            wait_at(clock, (400 - 140, y), "the clock on the first monitor")
            check_round(desktop, clock)


def rim_pixels(shot, left, top):
    """The pixels of the window's square near its circle, as ((x, y), inside, colour).

    A pixel is inside when its centre lies within the circle of radius 70
    about the square's centre: the rule the dial is drawn by."""
    for y in range(140):
        for x in range(140):
            r = ((x + 0.5 - 70) ** 2 + (y + 0.5 - 70) ** 2) ** 0.5
            if 67 <= r <= 73:
                yield (x, y), r <= 70, shot.pixel(left + x, top + y)


def case_rim(binary):
    """On a black and on a white desktop, every pixel of the window's shape is ring or face, and beyond it the
    desktop shows; also in the new native window that stay-on-top makes."""
    white = (255, 255, 255)
    for root, desktop_colour in (("black", BLACK), ("white", white)):
        with Desktop(root=root) as desktop:
            with Clock(desktop, binary, settings=[("X", 300), ("Y", 200)]).start() as clock:
                clock.window()
                for when in ("at start", "on top"):
                    if when == "on top":
                        clock.choose(*MENU_KEYS["K3"])
                        wait_for(lambda: "_NET_WM_STATE_ABOVE" in desktop.net_wm_state(clock.window()),
                                 what="stay on top")
                    wait_for(lambda: desktop.screenshot().pixel(300 + 135, 200 + 70) == (0, 0, 255),
                             what="the ring on the screen")
                    shot = desktop.settled_screenshot(300, 200, 140, 140, what="the whole frame on the screen")
                    shoot(desktop, "rim-%s-%s" % (root, when.replace(" ", "-")), (160, 160, 290, 190))
                    pixels = list(rim_pixels(shot, 300, 200))
                    corner = [p for p, inside, c in pixels if inside and c == white]
                    uncovered = [p for p, inside, c in pixels if inside and c == desktop_colour]
                    beyond = [p for p, inside, c in pixels if not inside and c != desktop_colour]
                    beyond += [p for p in ((0, 0), (139, 0), (0, 139), (139, 139), (12, 12))
                               if shot.pixel(300 + p[0], 200 + p[1]) != desktop_colour]
                    inside = sum(1 for _, i, _ in pixels if i)
                    print("%s desktop, %s: %d pixels inside the rim band, %d dial corner, %d desktop, "
                          "%d shown beyond" % (root, when, inside, len(corner), len(uncovered), len(beyond)))
                    if root == "black":
                        # The pixels along the window's edge: shown, with a neighbour that is not.
                        shown = {(x, y) for y in range(140) for x in range(140)
                                 if shot.pixel(300 + x, 200 + y) != BLACK}
                        edge = [(x, y) for x, y in shown
                                if any(n not in shown for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))]
                        white_edge = [p for p in edge if shot.pixel(300 + p[0], 200 + p[1]) == white]
                        print("black desktop, %s: %d pixels along the edge, %d of them white"
                              % (when, len(edge), len(white_edge)))
                    check(not corner, "%s: the dial's white corner shows at %s" % (when, corner[:10]))
                    check(not uncovered, "%s: the desktop shows inside the circle at %s" % (when, uncovered[:10]))
                    check(not beyond, "%s: the window shows beyond the circle at %s: %s" % (
                        when, beyond[:6], [shot.pixel(300 + x, 200 + y) for x, y in beyond[:6]]))


def ending_case(how):
    def run(binary):
        with Desktop() as desktop:
            with Clock(desktop, binary).start() as clock:
                window = clock.window()
                x, y = drag_clock(desktop, clock, (-300, -150))
                clock.choose(*MENU_KEYS["K18"])
                clock.choose(*MENU_KEYS["K20"])
                clock.choose(*MENU_KEYS["K3"])
                wait_for(lambda: "_NET_WM_STATE_ABOVE" in desktop.net_wm_state(clock.window()), what="stay on top")
                clock.wait_drawn()
                if how == "Close1":
                    end_through_menu(clock)
                elif how == "close-request":
                    window = clock.window()
                    desktop.xdotool("windowactivate", "--sync", window)
                    desktop.xdotool("key", "alt+F4")
                else:
                    clock.signal(SIGNALS[how])
                check(clock.wait() == 0, "exit code is not 0 after %s" % how)
                check_saved(clock, {"X": x, "Y": y, "Digital": 1, "Date": 1, "Top": 1, "Bottom": 0})

                with Clock(desktop, binary, folder=clock.folder).start() as again:
                    again.window()
                    wait_for(lambda: "_NET_WM_STATE_ABOVE" in desktop.net_wm_state(again.window()),
                             what="stay on top after the restart")
                    check(again.position() == (x, y), "restarted at %s" % (again.position(),))
    run.__doc__ = "Ending by %s saves every key and exits with 0; the next start comes back the same." % how
    return run


def case_end_display_lost(binary):
    """The X server going away, as at the end of a session, still saves, and the exit code is 0."""
    with Desktop() as desktop:
        with Clock(desktop, binary).start() as clock:
            clock.window()
            x, y = drag_clock(desktop, clock, (100, -100))
            clock.choose(*MENU_KEYS["K18"])
            clock.wait_menu_closed()  # the choice taken
            desktop.processes[0].kill()  # Xvfb
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"X": x, "Y": y, "Digital": 1})


def unwritable_program_folder(folder):
    """Makes the folder one its user may read but not add to, as a system-wide
    install is; returns the user to run the clock as (root writes anyway)."""
    if os.geteuid() == 0:
        os.chmod(folder, 0o755)
        return "nobody"
    os.chmod(folder, 0o555)
    return None


def hand_over_home(desktop, user):
    if user:
        for path in (desktop.home, desktop.runtime):
            os.chown(path, 65534, 65534)


def dismiss_error_box(desktop, clock, when):
    box = wait_for(lambda: clock.boxes(), what="the error box " + when)[0]
    check(desktop.run(["xdotool", "getwindowname", str(box)]).strip() == "Brontal",
          "the error box is not titled Brontal")
    shoot(desktop, "error-box-" + when)
    desktop.xdotool("windowactivate", "--sync", box)
    desktop.xdotool("key", "Return")
    wait_for(lambda: box not in desktop.windows_of(clock.process.pid), what="the box to close")


def case_unwritable_config_folder(binary):
    """A program folder the user cannot write and a config folder that cannot be made:
    error boxes, the clock runs, nothing is written anywhere, exit code 1 for the settings lost."""
    folder = tempfile.mkdtemp(prefix="brontal-e2e-ro-")
    try:
        shutil.copy2(binary, os.path.join(folder, "brontal"))
        content = "[Brontal]\nX=200\nY=150\nDigital=1\n"
        with open(os.path.join(folder, "Brontal.ini"), "w") as f:
            f.write(content)
        user = unwritable_program_folder(folder)
        with Desktop() as desktop:
            hand_over_home(desktop, user)
            blocked = os.path.join(desktop.home, "blocked")
            with open(blocked, "w") as f:
                f.write("a file where the config folder would go")
            with Clock(desktop, binary, folder=folder, user=user, env={"XDG_CONFIG_HOME": blocked}).start() as clock:
                # The folder first, then the character-number file in it: once each, not once a second.
                dismiss_error_box(desktop, clock, "folder-at-start")
                dismiss_error_box(desktop, clock, "number-file-at-start")
                clock.window()
                time.sleep(1.5)  # more than a second's tick, in which no box may come again
                check(not clock.boxes(), "the failure was reported again")
                clock.signal(SIGNALS["SIGTERM"])
                dismiss_error_box(desktop, clock, "at-end")
                check(clock.wait() == 1, "exit code is not 1 after the failed save")
                with open(os.path.join(folder, "Brontal.ini")) as f:
                    check(f.read() == content, "the settings file beside the program changed")
                check(sorted(os.listdir(folder)) == ["Brontal.ini", "brontal"], "files were left beside the program")
                # (The toolkit keeps caches of its own in ~/.cache.)
                check(set(os.listdir(desktop.home)) - {".cache", "runtime"} == {"blocked"},
                      "the home folder holds %s" % os.listdir(desktop.home))
    finally:
        os.chmod(folder, 0o755)
        shutil.rmtree(folder, ignore_errors=True)


def run_plain(command, env, user=None):
    """Runs a command to its end; returns (exit code, standard output, standard error)."""
    if user:
        command = ["setpriv", "--reuid=" + user, "--regid=nogroup", "--clear-groups", "--"] + command
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=20)
    return result.returncode, result.stdout, result.stderr


def case_command_line(binary):
    """--help, --version and a bad option answer without a display and touch no settings file."""
    version = os.environ.get("BRONTAL_VERSION")
    check(version, "BRONTAL_VERSION is not set")
    home = tempfile.mkdtemp(prefix="brontal-e2e-home-")
    folder = tempfile.mkdtemp(prefix="brontal-e2e-cl-")
    try:
        program = os.path.join(folder, "brontal")
        shutil.copy2(binary, program)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME")}
        env["HOME"] = home

        def answers(user, settings_folder):
            code, out, err = run_plain([program, "--help"], env, user)
            check(code == 0 and err == "", "--help ended with %d: %s" % (code, err))
            check(out.startswith("Usage: brontal [OPTION]...\n"), "--help printed %r" % out)
            check("--version" in out and "--help" in out and "--zoom N" in out, "--help lists no options: %r" % out)
            check(out.endswith("Settings: Brontal.ini and Quivenly.ini in %s\n" % settings_folder),
                  "--help names another settings folder: %r" % out)
            code, out, err = run_plain([program, "--version"], env, user)
            check((code, out, err) == (0, "Brontal %s\n" % version, ""), "--version: %r" % ((code, out, err),))
            for bad in (["--bogus"], ["-x"], ["--help=1"], ["settings.ini"], ["--zoom", "5"], ["--zoom", "x"],
                        ["--zoom=0"], ["--zoom"]):
                code, out, err = run_plain([program] + bad, env, user)
                check(code == 2 and out == "" and err.startswith("brontal: ") and len(err.splitlines()) == 2,
                      "%s: %r" % (bad, (code, out, err)))

        answers(None, folder + "/")
        # Where the program's folder may not be written, --help names the config folder and makes nothing.
        user = unwritable_program_folder(folder)
        if user:
            os.chown(home, 65534, 65534)
        answers(user, home + "/.config/brontal/")
        check(os.listdir(folder) == ["brontal"], "files were written beside the program: %s" % os.listdir(folder))
        check(os.listdir(home) == [], "files were written in the home folder: %s" % os.listdir(home))
    finally:
        os.chmod(folder, 0o755)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)


def write_tone(path, seconds=0.5, rate=22050):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        period = 50
        frames = bytearray()
        for i in range(int(seconds * rate)):
            sample = 12000 if (i // (period // 2)) % 2 else -12000
            frames += sample.to_bytes(2, "little", signed=True)
        w.writeframes(bytes(frames))


# libfaketime fakes the wall clock only: the timers keep the monotonic clock,
# and file times stay true. Faked file times would make fontconfig take its
# system caches for stale and write them anew, as root, under the other tests.
FAKETIME_ONLY_THE_CLOCK = {"FAKETIME_DONT_FAKE_MONOTONIC": "1", "NO_FAKE_STAT": "1"}


def case_top_of_hour(binary):
    """At 12:00:00 with Random on, the character changes and the chime sounds; the number file is rewritten each second."""
    library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
    check(os.path.exists(library), "libfaketime is missing")
    with Desktop() as desktop:
        with Clock(desktop, binary) as clock:
            chime = os.path.join(clock.folder, "chime.wav")
            audio = os.path.join(clock.folder, "audio.raw")
            write_tone(chime)
            clock.write_settings([("Chara", 4), ("Random", 1), ("Time", 11), ("Jiho", 1), ("Jfile", chime)])
            clock.env.update({"TZ": "UTC", "FAKETIME": "@2024-03-01 11:59:57", **FAKETIME_ONLY_THE_CLOCK,
                              "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio})
            clock.start(preload=library)
            clock.window()
            check(chara_number(clock) == "4", "the character changed before the hour")
            versions = set()
            deadline = time.monotonic() + 4.0
            while time.monotonic() < deadline:
                try:
                    info = os.stat(clock.chara_path)
                    versions.add((info.st_ino, info.st_mtime_ns))
                except FileNotFoundError:
                    pass
                time.sleep(0.005)  # the pace of the samples over the fixed four seconds
            check(2 <= len(versions) <= 6, "the number file was written %d times in 4 seconds" % len(versions))
            number = chara_number(clock)
            check(number != "4" and 0 <= int(number) <= 12, "the character at 12:00:00 is %s" % number)
            wait_for(lambda: os.path.exists(audio) and os.path.getsize(audio) > 0, what="the chime")
            with open(audio, "rb") as f:
                check(any(f.read()), "the chime was silent")
            clock.signal(SIGNALS["SIGTERM"])
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"Chara": number, "Time": 12}, fresh=False)


def case_alarm_dialog(binary):
    """The dialog from the menu sets the alarm; closing the clock saves it."""
    with Desktop() as desktop:
        with Clock(desktop, binary) as clock:
            alarm = os.path.join(clock.folder, "alarm.wav")
            write_tone(alarm)
            clock.write_settings([("Afile", alarm)])
            clock.start()
            clock.window()
            clock.choose(*MENU_KEYS["K21"])
            dialog = wait_for(clock.boxes, what="the dialog")[0]
            check(desktop.run(["xdotool", "getwindowname", str(dialog)]) == "響鬧設定      \n", "not the dialog")
            desktop.xdotool("windowactivate", "--sync", dialog)
            wait_for(lambda: desktop.run(["xdotool", "getwindowfocus"]).strip() == str(dialog),
                     what="the dialog to have the focus")
            # CheckBox1 has the focus; the hour and the minute follow it, OK is five steps on
            # (the file box, browse, play, the options' button, OK).
            desktop.xdotool("key", "--delay", "30", "space", "Tab", "ctrl+a")
            desktop.xdotool("type", "--delay", "30", "7")
            desktop.xdotool("key", "--delay", "30", "Tab", "ctrl+a")
            desktop.xdotool("type", "--delay", "30", "45")
            shoot(desktop, "alarm-dialog")
            desktop.xdotool("key", "--delay", "30", "Tab", "Tab", "Tab", "Tab", "Tab", "Return")
            wait_for(lambda: not clock.boxes(), what="the dialog to close")
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"Alam": 1, "Houre": 7, "Min": 45, "Afile": alarm}, fresh=False)


FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def face(desktop, clock):
    x, y = clock.position()
    shot = desktop.screenshot()
    return [shot.pixel(x + cx, y + cy) for cx in range(20, 120, 3) for cy in range(20, 120, 3)]


def number_file_version(clock):
    try:
        info = os.stat(clock.chara_path)
        return info.st_ino, info.st_mtime_ns
    except FileNotFoundError:
        return None


@contextlib.contextmanager
def clock_behind_box(binary, start, settings, prepare, check_running):
    """Starts the clock at a faked time with a good chime, waits for its error
    box, and checks that behind the open box the clock runs on: check_running
    while the box is up, then the chime of 7:00:00, still behind the box.
    Gives the desktop, the clock, still running, and the box; both end with
    the block."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop, Clock(desktop, binary) as clock:
        chime = os.path.join(clock.folder, "chime.wav")
        audio = os.path.join(clock.folder, "audio.raw")
        write_tone(chime)
        # The clock stays clear of the box in the middle of the screen.
        clock.write_settings([("X", 20), ("Y", 20), ("Jiho", 1), ("Jfile", chime), ("Time", 6)] + settings)
        prepare(clock)
        clock.env.update({"TZ": "UTC", "FAKETIME": "@2024-03-01 " + start, **FAKETIME_ONLY_THE_CLOCK,
                          "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio})
        clock.start(preload=FAKETIME)
        clock.window()
        box = wait_for(clock.boxes, timeout=15, what="the error box")[0]
        check(desktop.run(["xdotool", "getwindowname", str(box)]).strip() == "Brontal", "no error box")
        shoot(desktop, "behind-box-" + start.replace(":", ""))
        check_running(desktop, clock)
        # The chime's own samples: an alarm before it may have played the clock's own sound.
        with wave.open(chime) as w:
            chime_start = w.readframes(2000)
        wait_for(lambda: os.path.exists(audio) and chime_start in open(audio, "rb").read(), timeout=120,
                 what="the chime of 7:00:00 behind the box")
        check(box in clock.boxes(), "the box closed before the chime")
        yield desktop, clock, box


def frames_go_on(desktop, clock, seconds=3):
    for _ in range(seconds):
        before = face(desktop, clock)
        wait_for(lambda: face(desktop, clock) != before, timeout=3.0, what="the next frame behind the box")


def case_box_from_the_alarm(binary):
    """An alarm file that is no WAV: behind its box the clock draws, rewrites the number file and chimes."""
    def prepare(clock):
        bad = os.path.join(clock.folder, "alarm.wav")
        with open(bad, "w") as f:
            f.write("this is no wave file\n")
        # The alarm of 6:59 rings one minute, so the hour's chime comes after it.
        clock.write_settings(clock.settings() + [("Alam", 1), ("Houre", 6), ("Min", 59), ("Afile", bad), ("Aring", 1)])

    def running(desktop, clock):
        frames_go_on(desktop, clock)
        for _ in range(2):
            before = number_file_version(clock)
            wait_for(lambda: number_file_version(clock) != before, timeout=3.0,
                     what="the number file to be rewritten behind the box")

    with clock_behind_box(binary, "06:58:57", [], prepare, running) as (desktop, clock, box):
        clock.signal(SIGNALS["SIGTERM"])
        check(clock.wait() == 0, "exit code is not 0")
        check("brontal: " in clock.output, "the error is not on the standard error output")


def case_box_from_the_number_file(binary):
    """A number file that cannot be written: behind the start-up box the clock draws and chimes; SIGTERM then
    ends it with a save, and the message is on the standard error output."""
    def prepare(clock):
        os.mkdir(clock.chara_path)  # no file can be written in its place

    with clock_behind_box(binary, "06:59:56", [], prepare, frames_go_on) as (desktop, clock, box):
        clock.signal(SIGNALS["SIGTERM"])
        check(clock.wait() == 0, "exit code is not 0")
        check_saved(clock, {"X": 20, "Y": 20, "Time": 7}, fresh=False)
        expected = "brontal: %s に書き込めません。" % clock.chara_path
        check(expected in clock.output.splitlines(), "standard error holds %r" % clock.output)


def bands_add_up(desktop, clock):
    """Whether what the window shows just after a new frame, sent in bands of the rows that changed, equals
    the whole frame that a repaint sends."""
    def whole_window():
        x, y = clock.position()
        shot = desktop.screenshot()
        return [shot.pixel(x + cx, y + cy) for cy in range(clock.side) for cx in range(clock.side)]

    # Just after a new frame, which went in bands onto the last one, and well before the next.
    last = whole_window()
    wait_for(lambda: whole_window() != last, timeout=3.0, what="the next frame")
    before = whole_window()
    desktop.run(["xrefresh"])  # every window repaints: the clock sends its whole frame
    time.sleep(0.05)  # a repaint of the same pixels leaves no mark to wait for
    return whole_window() == before


def case_changed_rows_add_up(binary):
    """Each new frame sends only the rows that changed: what the window shows then equals the whole frame
    that a repaint sends."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("X", 40), ("Y", 40), ("Digital", 1), ("Date", 1)]).start() as clock:
            clock.wait_drawn()
            for _ in range(2):  # frames sent in bands since the first whole one
                last = face(desktop, clock)
                wait_for(lambda: face(desktop, clock) != last, timeout=3.0, what="the next frame")
            # A second that ends between the two screenshots spoils one try.
            check(any(bands_add_up(desktop, clock) for _ in range(4)),
                  "the bands left other pixels than the whole frame")


def rendered_frame(folder, clock_time, chara):
    """The 140 x 140 frame that tools/render-frame composes for a time, as rows of (red, green, blue)."""
    tool = os.path.join(os.environ["BRONTAL_BUILD_DIR"], "tools", "render-frame")
    png = os.path.join(folder, "expected.png")
    subprocess.run([tool, "--time", clock_time, "--date", "2024-03-01", "--chara", str(chara), "--out", png],
                   check=True, timeout=20)
    data = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                          timeout=20).stdout
    check(len(data) == 140 * 140 * 3, "render-frame gave %d bytes" % len(data))
    return [[tuple(data[(y * 140 + x) * 3:(y * 140 + x) * 3 + 3]) for x in range(140)] for y in range(140)]


def in_frame_circle(x, y):
    """Whether the pixel of the 140 x 140 frame lies in the clock's circle: its centre within radius 70."""
    return (x + 0.5 - 70) ** 2 + (y + 0.5 - 70) ** 2 <= 70 ** 2


def case_zoom(binary):
    """--zoom 2: a 280 x 280 round window whose pixels are the 140 x 140 frame of the same second doubled, at
    the saved place in screen pixels; the zoom is kept in the settings file and used by a restart without the
    option, whose new frames still go in bands; --zoom 1 goes back and leaves no Zoom key."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        # An odd place: the window's corner stays where it was, in screen pixels, under the zoom.
        with Clock(desktop, binary, settings=[("X", 101), ("Y", 57), ("Chara", 3)]) as clock:
            expected = rendered_frame(clock.folder, "10:08:37", 3)
            # The wall clock stands still at one second, so the screen shows that second's frame.
            frozen = dict(clock.env)
            clock.env.update({"TZ": "UTC", "FAKETIME": "2024-03-01 10:08:37", **FAKETIME_ONLY_THE_CLOCK})
            clock.start(preload=FAKETIME, args=["--zoom", "2"], zoom=2)
            window = clock.window()
            check(desktop.geometry(window) == (101, 57, 280, 280), "the window is %s" % (desktop.geometry(window),))
            wait_for(lambda: desktop.screenshot().pixel(101 + 140, 57 + 140) != BLACK, what="the clock on the screen")
            shot = desktop.settled_screenshot(101, 57, 280, 280, what="the whole frame on the screen")
            shoot(desktop, "zoom-2")
            wrong = []
            for y in range(280):
                for x in range(280):
                    fx, fy = x // 2, y // 2
                    want = expected[fy][fx] if in_frame_circle(fx, fy) else BLACK
                    if shot.pixel(101 + x, 57 + y) != want:
                        wrong.append((x, y))
            print("zoom 2: %d of the 280 x 280 pixels differ from the frame doubled" % len(wrong))
            check(not wrong, "pixels other than the frame of 10:08:37 doubled at %s: %s" % (
                wrong[:8], [shot.pixel(101 + x, 57 + y) for x, y in wrong[:8]]))
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")
            values = dict(clock.settings())
            check((values.get("Zoom"), values["X"], values["Y"]) == ("2", "101", "57"),
                  "saved Zoom, X, Y: %s" % ((values.get("Zoom"), values["X"], values["Y"]),))

            # A restart without the option comes up zoomed, with the real time: its frames go in bands.
            clock.env = frozen
            clock.start(zoom=2)
            check(desktop.geometry(clock.window()) == (101, 57, 280, 280), "the restart is not zoomed")
            check(any(bands_add_up(desktop, clock) for _ in range(4)),
                  "the zoomed bands left other pixels than the whole frame")
            # The whole larger circle drags it, by exactly the pointer's motion: here from near its right
            # edge, beyond the square of an unzoomed clock.
            drag(desktop, (101 + 265, 57 + 140), (75, 33))
            wait_for(lambda: clock.position() == (176, 90), what="the zoomed drag to (176, 90), not %s"
                     % (clock.position(),))
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")

            clock.start(args=["--zoom", "1"])
            check(desktop.geometry(clock.window()) == (176, 90, 140, 140), "--zoom 1 did not go back")
            check_round(desktop, clock)
            end_through_menu(clock)
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"X": 176, "Y": 90}, fresh=False)


def case_second_signal_during_failed_save(binary):
    """The save fails at the end: its box comes up, and a second SIGTERM ends the clock at once with 1."""
    with Desktop() as desktop:
        with Clock(desktop, binary) as clock:
            os.mkdir(clock.settings_path)  # no file can take its place
            clock.start()
            clock.window()
            clock.signal(SIGNALS["SIGTERM"])
            box = wait_for(clock.boxes, what="the error box of the save")[0]
            check(desktop.run(["xdotool", "getwindowname", str(box)]).strip() == "Brontal", "no error box")
            clock.signal(SIGNALS["SIGTERM"])
            check(clock.wait(timeout=5) == 1, "exit code is not 1 after the failed save")
            expected = "brontal: %s に書き込めません。" % clock.settings_path
            check(expected in clock.output.splitlines(), "standard error holds %r" % clock.output)


def case_sixteen_bit_display(binary):
    """On a display of 16 bits a pixel the frame is not sent as it is: the clock still shows, round, and ticks."""
    with Desktop(depth=16) as desktop:
        with Clock(desktop, binary).start() as clock:
            clock.wait_drawn()
            check_round(desktop, clock)
            x, y = clock.position()
            ring = desktop.screenshot().pixel(x + 135, y + 70)
            check(ring == (0, 0, 255), "the ring is %s, not blue" % (ring,))
            def face():
                shot = desktop.screenshot()
                return [shot.pixel(x + cx, y + cy) for cx in range(20, 120, 2) for cy in range(20, 120, 2)]
            first = face()
            wait_for(lambda: face() != first, timeout=3.0, what="the next second's frame")


def case_installed(binary):
    """An install into a fresh prefix: launcher, desktop entry, icon; the settings land beside the program."""
    build, cmake = os.environ.get("BRONTAL_BUILD_DIR"), os.environ.get("BRONTAL_CMAKE", "cmake")
    check(build, "BRONTAL_BUILD_DIR is not set")
    prefix = tempfile.mkdtemp(prefix="brontal-e2e-prefix-")
    try:
        result = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
        check(result.returncode == 0, "install failed: " + result.stderr)
        program = os.path.join(prefix, "lib", "brontal", "brontal")
        launcher = os.path.join(prefix, "bin", "brontal")
        check(os.access(program, os.X_OK), "the program is not installed")
        check(os.path.realpath(launcher) == os.path.realpath(program), "the launcher does not lead to the program")
        with open(os.path.join(prefix, "share", "applications", "brontal.desktop")) as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        check(entry["Exec"] == program and entry["Icon"] == "brontal", "desktop entry: %s" % entry)
        check(os.path.exists(os.path.join(prefix, "share", "icons", "hicolor", "48x48", "apps", "brontal.png")),
              "the icon is not installed")
        with Desktop() as desktop:
            folder = os.path.dirname(program)
            with Clock(desktop, binary, folder=folder) as clock:
                clock.program = launcher
                clock.start()
                clock.window()
                clock.signal(SIGNALS["SIGTERM"])
                check(clock.wait() == 0, "exit code is not 0")
                check(sorted(os.listdir(folder)) == ["Brontal.ini", "Quivenly.ini", "brontal"],
                      "the program folder holds %s" % os.listdir(folder))
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


def case_package(binary):
    """The Debian package unpacked into a scratch root and run by a user who cannot write the
    program's folder: the files go to the config folder, read back at the next start, nothing
    beside the program; a Brontal.ini beside it gives the starting values. dpkg installs and
    removes it in a root of its own, leaving nothing behind."""
    del binary  # the program comes from the package
    out = os.environ.get("BRONTAL_PACKAGE_DIR")
    check(out, "BRONTAL_PACKAGE_DIR is not set")
    packages = [os.path.join(out, name) for name in os.listdir(out) if name.endswith(".deb")]
    check(len(packages) == 1, "packages built: %s" % packages)
    package = packages[0]
    root = tempfile.mkdtemp(prefix="brontal-e2e-root-")
    try:
        os.chmod(root, 0o755)
        subprocess.run(["dpkg-deb", "-x", package, root], check=True)
        launcher = os.path.join(root, "usr", "bin", "brontal")
        folder = os.path.join(root, "usr", "lib", "brontal")
        check(os.path.realpath(launcher) == os.path.join(folder, "brontal"), "the launcher leads elsewhere")
        # Starting values as an administrator would leave them beside the program.
        starting = "[Brontal]\nX=200\nY=150\nDigital=1\nChara=3\nMine=kept\n"
        with open(os.path.join(folder, "Brontal.ini"), "w") as f:
            f.write(starting)
        beside = sorted(os.listdir(folder))
        user = unwritable_program_folder(folder)
        with Desktop() as desktop:
            hand_over_home(desktop, user)
            config_home = os.path.join(desktop.home, "config")
            config = os.path.join(config_home, "brontal")
            with Clock(desktop, None, folder=folder, user=user, env={"XDG_CONFIG_HOME": config_home}, files=config) as clock:
                clock.program = launcher
                code, out, _ = run_plain([launcher, "--help"], clock.env, user)
                check(code == 0 and out.endswith(" in %s/\n" % config), "--help says %r" % out)

                clock.start()
                clock.window()
                check(clock.position() == (200, 150), "the starting values were not read: %s" % (clock.position(),))
                wait_for(lambda: os.path.exists(clock.chara_path), what="the character-number file")
                check(chara_number(clock) == "3", "the character is not the starting one")
                shoot(desktop, "package-first-start", (240, 240, 150, 100))
                clock.signal(SIGNALS["SIGTERM"])
                check(clock.wait() == 0, "exit code is not 0")
                saved = dict(clock.settings())
                check(sorted(saved) == sorted(SETTINGS_KEYS + ["Mine"]), "the settings file holds %s" % sorted(saved))
                check((saved["X"], saved["Y"], saved["Digital"], saved["Chara"], saved["Mine"]) ==
                      ("200", "150", "1", "3", "kept"), "saved: %s" % saved)
                check(sorted(os.listdir(config)) == ["Brontal.ini", "Quivenly.ini"],
                      "the config folder holds %s" % os.listdir(config))
                check(os.stat(config).st_mode & 0o777 == 0o700, "the config folder is not the user's alone")

                # The second start reads the config folder, not the starting values.
                pairs = [(k, {"X": "310", "Y": "220", "Chara": "7"}.get(k, v)) for k, v in clock.settings()]
                clock.write_settings(pairs)
                if user:
                    os.chown(clock.settings_path, 65534, 65534)
                clock.start()
                clock.window()
                check(clock.position() == (310, 220), "the saved settings were not read back: %s" % (clock.position(),))
                wait_for(lambda: chara_number(clock) == "7", what="the saved character")
                clock.signal(SIGNALS["SIGTERM"])
                check(clock.wait() == 0, "exit code is not 0")
                saved = dict(clock.settings())
                check((saved["X"], saved["Y"], saved["Chara"], saved["Mine"]) == ("310", "220", "7", "kept"),
                      "saved: %s" % saved)
            check(sorted(os.listdir(folder)) == beside, "files were written beside the program: %s" % os.listdir(folder))
            with open(os.path.join(folder, "Brontal.ini")) as f:
                check(f.read() == starting, "the starting values beside the program changed")
            if user:
                check(os.stat(config).st_uid == 65534, "the config folder is not the user's")
    finally:
        if os.path.isdir(os.path.join(root, "usr", "lib", "brontal")):
            os.chmod(os.path.join(root, "usr", "lib", "brontal"), 0o755)
        shutil.rmtree(root, ignore_errors=True)
    if os.geteuid() == 0:
        check_install_and_removal(package)


def check_install_and_removal(package):
    """dpkg in a root of its own: the removal takes away every file the install put there."""
    root = tempfile.mkdtemp(prefix="brontal-e2e-dpkg-")
    try:
        database = os.path.join(root, "var", "lib", "dpkg")
        for sub in ("info", "updates"):
            os.makedirs(os.path.join(database, sub))
        open(os.path.join(database, "status"), "w").close()

        def dpkg(*args):
            result = subprocess.run(["dpkg", "--root=" + root, "--log=/dev/null", "--force-depends"] + list(args),
                                    capture_output=True, text=True)
            check(result.returncode == 0, "dpkg %s: %s" % (" ".join(args), result.stderr))

        def outside_database():
            found = set()
            for folder, dirs, files in os.walk(root):
                for name in dirs + files:
                    path = os.path.relpath(os.path.join(folder, name), root)
                    if not path.startswith("var"):
                        found.add(path)
            return found

        dpkg("--install", package)
        installed = outside_database()
        check("usr/lib/brontal/brontal" in installed and "usr/share/man/man1/brontal.1.gz" in installed,
              "dpkg installed %s" % sorted(installed))
        dpkg("--purge", "brontal")
        check(outside_database() == set(), "the removal left %s" % sorted(outside_database()))
    finally:
        shutil.rmtree(root, ignore_errors=True)


CASES = {
    "first_start": case_first_start,
    "drag_without_window_manager": case_drag_without_window_manager,
    "menu_modes": case_menu_modes,
    "top_and_bottom_saved": case_top_and_bottom_saved,
    "floating_bounces": case_floating_bounces,
    "floating_stopped": case_floating_stopped,
    "hanging_place_kept": case_hanging_place_kept,
    "rescue_at_start": case_rescue_at_start,
    "drag_exact": case_drag_exact,
    "rescue_on_smaller_screen": case_rescue_on_smaller_screen,
    "two_monitors": case_two_monitors,
    "rim": case_rim,
    "end_Close1": ending_case("Close1"),
    "end_close_request": ending_case("close-request"),
    "end_SIGTERM": ending_case("SIGTERM"),
    "end_SIGINT": ending_case("SIGINT"),
    "end_SIGHUP": ending_case("SIGHUP"),
    "end_display_lost": case_end_display_lost,
    "unwritable_config_folder": case_unwritable_config_folder,
    "command_line": case_command_line,
    "top_of_hour": case_top_of_hour,
    "alarm_dialog": case_alarm_dialog,
    "box_from_the_alarm": case_box_from_the_alarm,
    "box_from_the_number_file": case_box_from_the_number_file,
    "changed_rows_add_up": case_changed_rows_add_up,
    "zoom": case_zoom,
    "second_signal_during_failed_save": case_second_signal_during_failed_save,
    "sixteen_bit_display": case_sixteen_bit_display,
    "installed": case_installed,
    "package": case_package,
}



if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
