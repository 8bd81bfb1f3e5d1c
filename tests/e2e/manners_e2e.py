"""End-to-end tests of the clock's manners as a desktop ornament: out of the
task bar, on every workspace, see-through, clicks through the dial with the
figure as handle, and the entry that starts it at login.

    manners_e2e.py BINARY CASE

runs one case; ctest runs each case as a test of its own, side by side.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, Clock, Desktop, check, read_ini, stop, wait_for  # noqa: E402
from clock_e2e import FAKETIME, drag, write_tone  # noqa: E402
from alarm_e2e import Audio, FakeWall  # noqa: E402

# Keys that choose each item of the desktop submenu, right before close,
# from a freshly opened menu.
DESKTOP = ["Up", "Up", "Right"]
DESKTOP_KEYS = {
    "ClickThrough": DESKTOP + ["Return"],
    "Taskbar": DESKTOP + ["Down", "Return"],
    "Sticky": DESKTOP + ["Down", "Down", "Return"],
    "Opacity50": DESKTOP + ["Down"] * 3 + ["Right"] + ["Down"] * 3 + ["Return"],
    "Autostart": DESKTOP + ["Down"] * 5 + ["Return"],
}


def prop(desktop, window, name):
    """The value of a window property as xprop prints it, or None when it is not set."""
    out = desktop.run(["xprop", "-id", str(window), name], check=False)
    if "not found" in out or "no such atom" in out or "=" not in out:
        return None
    return out.partition("=")[2].strip()


def half_opaque(value):
    """Whether an opacity hint is half of full opacity, 0xffffffff, as rounded either way."""
    return value is not None and abs(int(value) - 0xFFFFFFFF // 2) <= 1


def saved(clock):
    return dict(read_ini(clock.settings_path).get("Brontal", []))


def case_hints_on_a_shown_window(binary):
    """Out of the task bar, on every workspace and at 50 %: the window manager's hints change on the shown
    window, are kept in the settings, and are on the window from the start of the next run; back again, they go."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("X", 100), ("Y", 100)]) as clock:
            clock.start()
            window = clock.window()
            check("_NET_WM_STATE_SKIP_TASKBAR" not in desktop.net_wm_state(window), "out of the task bar at first")
            check(prop(desktop, window, "_NET_WM_DESKTOP") == "0", "not on the first workspace at first")
            check(prop(desktop, window, "_NET_WM_WINDOW_OPACITY") is None, "see-through at first")
            # The icon is drawn for the window manager when the window is made, at each of its sizes.
            icons = re.findall(r"Icon \((\d+) x (\d+)\)", prop(desktop, window, "_NET_WM_ICON") or "")
            check(icons == [(s, s) for s in ("32", "48", "64", "128")], "the window's icons are %s" % icons)
            for item in ("Taskbar", "Sticky", "Opacity50"):
                clock.choose(*DESKTOP_KEYS[item])
                clock.wait_menu_closed()
            wait_for(lambda: {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"} <= desktop.net_wm_state(window),
                     what="the window out of the task bar and the pager (%s)" % desktop.net_wm_state(window))
            wait_for(lambda: prop(desktop, window, "_NET_WM_DESKTOP") == "4294967295",
                     what="the window on every workspace")
            wait_for(lambda: half_opaque(prop(desktop, window, "_NET_WM_WINDOW_OPACITY")),
                     what="the window at half its opacity (%s)" % prop(desktop, window, "_NET_WM_WINDOW_OPACITY"))
            clock.signal(15)
            check(clock.wait() == 0, "exit code is not 0")
            values = saved(clock)
            check((values.get("Taskbar"), values.get("Sticky"), values.get("Opacity")) == ("0", "1", "50"),
                  "saved %s" % values)

            clock.start()
            window = clock.window()
            wait_for(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in desktop.net_wm_state(window),
                     what="the next run out of the task bar")
            wait_for(lambda: prop(desktop, window, "_NET_WM_DESKTOP") == "4294967295",
                     what="the next run on every workspace")
            wait_for(lambda: half_opaque(prop(desktop, window, "_NET_WM_WINDOW_OPACITY")),
                     what="the next run at half its opacity")
            for item in ("Taskbar", "Sticky"):
                clock.choose(*DESKTOP_KEYS[item])
                clock.wait_menu_closed()
            wait_for(lambda: not {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"} &
                     desktop.net_wm_state(window), what="the window back in the task bar")
            wait_for(lambda: prop(desktop, window, "_NET_WM_DESKTOP") == "0", what="the window back on one workspace")
            clock.signal(15)
            check(clock.wait() == 0, "exit code is not 0")
            values = saved(clock)
            check("Taskbar" not in values and "Sticky" not in values, "the defaults are not left out: %s" % values)


class Below:
    """A plain window under the clock that reports the clicks it gets (xev)."""

    def __init__(self, desktop):
        self.log = tempfile.NamedTemporaryFile(prefix="xev-", delete=False)
        self.process = subprocess.Popen(["xev", "-geometry", "400x400+0+0", "-event", "button"],
                                        env=desktop.env, stdout=self.log, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: desktop.run(["xdotool", "search", "--onlyvisible", "--name", "Event Tester"],
                                                   check=False).split(), timeout=10, what="the window below")[0]
        desktop.wait_until_windows_are_managed()

    def presses(self):
        with open(self.log.name, errors="replace") as f:
            return f.read().count("ButtonPress event")

    def close(self):
        stop(self.process)
        os.unlink(self.log.name)


def clock_over(desktop, binary, *settings):
    """A clock at (100, 100), kept on top of the window below and taking clicks on its figure only."""
    clock = Clock(desktop, binary, settings=[("X", 100), ("Y", 100), ("Top", 1), ("Through", 1)] + list(settings))
    return clock


def case_click_through_with_the_figure_as_handle(binary):
    """With click-through on, a click on the dial reaches the window below and a drag there moves nothing; a drag
    on the figure moves the clock and a right click on it opens the menu."""
    with Desktop() as desktop:
        below = Below(desktop)
        with clock_over(desktop, binary) as clock:
            try:
                clock.start()
                window = clock.window()
                # On the window and on the window manager's frame around it, which follows the window's.
                wait_for(lambda: desktop.clicks_at(window, 70, 22) == "through",
                         what="the dial to let clicks through (a click there went to the %s at first)"
                         % desktop.clicks_at(window, 70, 22))
                x, y = clock.position()
                dial = (x + 70, y + 22)  # above the figure, inside the circle
                before = below.presses()
                desktop.xdotool("mousemove", *dial, "click", "1")
                wait_for(lambda: below.presses() > before, what="the click on the dial to reach the window below")
                drag(desktop, dial, (40, 30))
                wait_for(lambda: below.presses() > before + 1, what="the drag's press to reach the window below")
                check(clock.position() == (x, y), "a drag on the dial moved the clock")
                figure = (x + 70, y + 70)
                pressed = below.presses()
                drag(desktop, figure, (30, 20))
                wait_for(lambda: clock.position() == (x + 30, y + 20), what="the drag on the figure to move the clock")
                check(below.presses() == pressed, "the figure's press went below")
                clock.open_menu()  # a right click on the figure, the clock's centre
                desktop.xdotool("key", "Escape")
            finally:
                below.close()


def case_the_ringing_disc_takes_clicks(binary):
    """While the alarm rings, the whole circle takes clicks: one on the dial stops the ring and none goes below."""
    with Desktop() as desktop:
        below = Below(desktop)
        with clock_over(desktop, binary) as clock:
            alarm = os.path.join(clock.folder, "alarm.wav")
            write_tone(alarm, seconds=60)
            clock.write_settings([("X", 100), ("Y", 100), ("Top", 1), ("Through", 1), ("Alam", 1), ("Houre", 7),
                                  ("Min", 0), ("Afile", alarm)])
            wall = FakeWall(clock.folder, "06:59:58")
            audio = Audio(clock.folder)
            clock.env.update({**wall.env(), "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio.path})
            try:
                check(os.path.exists(FAKETIME), "libfaketime is missing")
                clock.start(preload=FAKETIME)
                window = clock.window()
                audio.wait_for_sound("the alarm of 7:00")
                audio.wait_past_first_second("the ring's first second")
                wait_for(lambda: desktop.clicks_at(window, 70, 22) == "window", what="the ringing clock's input area")
                x, y = clock.position()
                before = below.presses()
                desktop.xdotool("mousemove", x + 70, y + 22, "click", "1")
                audio.wait_until_still("the ring to stop by a click on the dial")
                check(below.presses() == before, "the click went through the ringing clock")
                # Silent again, the dial lets clicks through once more.
                wait_for(lambda: desktop.clicks_at(window, 70, 22) == "through", what="the silent clock's input area")
                desktop.xdotool("mousemove", x + 70, y + 22, "click", "1")
                wait_for(lambda: below.presses() > before, what="the dial to let clicks through after the ring")
            finally:
                below.close()


def case_a_flick_ends_with_the_button(binary):
    """A flick (press, one move, release at once) leaves the clock where the flick put it when the pointer then
    moves with no button held, and the next right click opens the menu; three times over."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("X", 300), ("Y", 200)]) as clock:
            clock.start()
            clock.window()
            for run in range(3):
                x, y = clock.position()
                desktop.xdotool("mousemove", x + 70, y + 70, "mousedown", "1", "mousemove", x + 76, y + 74,
                                "mouseup", "1")
                wait_for(lambda: clock.position() == (x + 6, y + 4), what="the flick to move the clock (run %d)" % run)
                for step in range(1, 11):
                    desktop.xdotool("mousemove", x + 70 + 20 * step, y + 70 + 15 * step)
                    time.sleep(0.03)  # motion events apart, as a hand makes them
                seen = set()
                deadline = time.monotonic() + 0.5
                while time.monotonic() < deadline:
                    seen.add(clock.position())
                check(seen == {(x + 6, y + 4)}, "the clock followed the pointer with no button held: %s" % seen)
                clock.open_menu()
                desktop.xdotool("key", "Escape")
                wait_for(lambda: not clock.boxes(), what="the menu to close")


def exec_of(entry):
    """The program that an autostart entry's Exec line starts, read as the desktop reads it."""
    with open(entry, encoding="utf-8") as f:
        line = next(line for line in f.read().splitlines() if line.startswith("Exec="))
    value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)),
                   line[len("Exec="):])
    check(value.startswith('"') and value.endswith('"'), "Exec is not one quoted argument: %r" % value)
    return re.sub(r"\\(.)", r"\1", value[1:-1]).replace("%%", "%")


def case_autostart_entry(binary):
    """Start at login writes the autostart entry, ticks the item, and removes it again; its Exec starts this very
    program, which then obeys the one-clock rule."""
    with Desktop() as desktop:
        config = tempfile.mkdtemp(prefix="brontal-config-")
        folder = tempfile.mkdtemp(prefix="brontal e2e $folder-")  # a path that needs quoting
        try:
            with Clock(desktop, binary, folder=folder, settings=[("X", 100), ("Y", 100)],
                       env={"XDG_CONFIG_HOME": config}) as clock:
                entry = os.path.join(config, "autostart", "brontal.desktop")
                clock.start()
                clock.window()
                clock.choose(*DESKTOP_KEYS["Autostart"])
                wait_for(lambda: os.path.exists(entry), what="the autostart entry")
                program = exec_of(entry)
                check(program == os.path.realpath(clock.program), "Exec starts %r" % program)
                # A start by the entry while the clock runs finds it and ends.
                second = subprocess.run([program], env=clock.env, capture_output=True, text=True, timeout=20)
                check(second.returncode == 0, "the entry's start ended with %d" % second.returncode)
                check(len(desktop.windows_of(clock.process.pid)) >= 1, "the running clock went away")
                clock.choose(*DESKTOP_KEYS["Autostart"])
                wait_for(lambda: not os.path.exists(entry), what="the autostart entry to go")
                clock.choose(*DESKTOP_KEYS["Autostart"])
                wait_for(lambda: os.path.exists(entry), what="the autostart entry again")
                clock.signal(15)
                check(clock.wait() == 0, "exit code is not 0")
                # At login the entry starts the clock.
                with Clock(desktop, binary, folder=folder, env={"XDG_CONFIG_HOME": config}) as login:
                    login.program = exec_of(entry)
                    login.start()
                    login.window()
                    login.signal(15)
                    check(login.wait() == 0, "the clock of the entry did not end well")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
            shutil.rmtree(config, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_case(sys.argv, {name[5:]: f for name, f in globals().items() if name.startswith("case_")}, __doc__))
