"""End-to-end tests of how the ringing clock shows itself: it comes above the
windows that cover it from any mode and goes back to its mode when stopped,
its face rings (a red rim, a rocking face) and is the normal frame again
after the ring, and a click on it stops the ring while a dialog or an error
box is open, as do the notification's actions.

    ringing_e2e.py BINARY CASE

The clock runs under libfaketime and SDL's disk audio driver, as in alarm_e2e.py.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from alarm_e2e import SOUND_MENU_KEYS, alarm_case, write_text  # noqa: E402
from clock_e2e import BLACK, drag_clock, in_frame_circle, shoot  # noqa: E402
from harness import run_case, TestFailure, check, wait_for  # noqa: E402

CHARA = 4
COVER_GEOMETRY = "220x220+0+0"  # a window over the clock at (20, 20)


class Frames:
    """Frames that tools/render-frame composes for the seconds of the faked day, plain or ringing at a
    step of the rocking, each rendered when first asked for; rows of (red, green, blue), BLACK outside the
    circle as the screen shows it."""

    def __init__(self, folder):
        self.folder, self.frames = folder, {}

    def at(self, second, step=None):
        key = (second, step)
        if key not in self.frames:
            clock_time = "%02d:%02d:%02d" % (second // 3600, second // 60 % 60, second % 60)
            tool = os.path.join(os.environ["BRONTAL_BUILD_DIR"], "tools", "render-frame")
            png = os.path.join(self.folder, "frame.png")
            command = [tool, "--time", clock_time, "--chara", str(CHARA), "--out", png]
            if step is not None:
                command += ["--ringing", str(step)]
            subprocess.run(command, check=True, timeout=20, capture_output=True)
            data = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                                  timeout=20).stdout
            check(len(data) == 140 * 140 * 3, "render-frame gave %d bytes" % len(data))
            self.frames[key] = [[tuple(data[(y * 140 + x) * 3:(y * 140 + x) * 3 + 3]) if in_frame_circle(x, y)
                                 else BLACK for x in range(140)] for y in range(140)]
        return self.frames[key]

    def matching(self, shown, near, steps):
        """(second, step) of the frame near the second `near` that the window shows, or None."""
        for second in sorted(range(near - 2, near + 3), key=lambda s: abs(s - near)):
            for step in steps:
                if shown == self.at(second, step):
                    return second, step
        return None


def window_pixels(desktop, clock):
    x0, y0 = clock.position()
    shot = desktop.screenshot()
    return [[shot.pixel(x0 + x, y0 + y) if in_frame_circle(x, y) else BLACK for x in range(140)]
            for y in range(140)]


def stacking(desktop):
    """The managed windows from the bottom of the order to the top."""
    out = desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    return [int(w, 16) for w in out.partition("#")[2].replace(",", " ").split()]


def above(desktop, window, other):
    order = stacking(desktop)
    return window in order and other in order and order.index(window) > order.index(other)


def cover(desktop, alarm):
    """A window over the clock, above it in the window order."""
    process = subprocess.Popen(["xclock", "-geometry", COVER_GEOMETRY], env=desktop.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.processes.append(process)
    window = wait_for(lambda: desktop.windows_of(process.pid), what="the covering window")[0]
    wait_for(lambda: above(desktop, window, alarm.window), what="the covering window above the clock")
    return window


def rim(desktop, clock):
    """The colour at the top of the clock's rim: blue, or red while it rings."""
    x, y = clock.position()
    return desktop.screenshot().pixel(x + 70, y + 3)


def ringing_rim(colour):
    red, green, blue = colour
    return red > 200 and blue < 80


def stop_by_click(desktop, alarm):
    """Clicks the clock's middle until its ring ends, as its rim shows (or a window that comes over it once
    the ring ends): the first second of a ring lets a click pass."""
    x, y = alarm.clock.centre()
    wait_for(lambda: ringing_rim(rim(desktop, alarm.clock)), what="the ringing rim")

    def stopped():
        desktop.xdotool("mousemove", x, y, "click", "1")
        try:
            return wait_for(lambda: not ringing_rim(rim(desktop, alarm.clock)), timeout=1.5)
        except TestFailure:
            return False
    wait_for(stopped, timeout=15.0, what="a click to end the ring")


def layer_case(name, mode_settings, mode_state):
    """The clock in a mode comes above a window over it while it rings and goes back to the mode after."""
    @alarm_case("06:59:56", settings=mode_settings)
    def run(desktop, alarm):
        clock_window = alarm.window
        covering = cover(desktop, alarm)
        check(desktop.net_wm_state(clock_window) == mode_state, "before the ring: %s" %
              desktop.net_wm_state(clock_window))
        alarm.ringing()
        wait_for(lambda: above(desktop, clock_window, covering), what="the ringing clock above the window over it")
        check("_NET_WM_STATE_ABOVE" in desktop.net_wm_state(clock_window), "the ringing clock is not held above")
        check("_NET_WM_STATE_BELOW" not in desktop.net_wm_state(clock_window), "the ringing clock stays below")
        check(alarm.clock.window() == clock_window, "the ring gave the clock a new window")
        shoot(desktop, "ringing-above-" + name, (260, 260, 0, 0))
        stop_by_click(desktop, alarm)
        wait_for(lambda: desktop.net_wm_state(clock_window) == mode_state,
                 what="the mode's state back after the ring (%s)" % desktop.net_wm_state(clock_window))
        if "_NET_WM_STATE_BELOW" in mode_state:
            wait_for(lambda: above(desktop, covering, clock_window), what="the clock back below the window")
        check(alarm.clock.window() == clock_window, "the ring's end gave the clock a new window")
    return run


case_above_from_the_bottom = layer_case("bottom", [("Bottom", 1)], {"_NET_WM_STATE_BELOW"})
case_above_from_normal = layer_case("normal", [], set())


@alarm_case("06:59:56", settings=[("Chara", CHARA), ("Random", 0)])
def case_face_rings(desktop, alarm):
    """The ringing face is, at every look, a ringing frame of its second (a red rim, the face turned by a step
    of its rocking), never the silent frame, and it moves; after the stop it is the silent frame again, pixel
    for pixel."""
    frames = Frames(alarm.clock.folder)
    alarm.ringing()
    seen_steps = set()
    deadline = time.monotonic() + 4.0
    while time.monotonic() < deadline:
        shown = window_pixels(desktop, alarm.clock)
        near = int(alarm.wall.now())
        # The top of the rim, at every step of the rocking: red, not blue.
        check(ringing_rim(shown[3][70]), "the rim is %s while ringing" % (shown[3][70],))
        check(frames.matching(shown, near, [None]) is None, "the ringing clock shows a silent frame")
        match = frames.matching(shown, near, range(10))
        if match is not None:  # else a look taken between two rectangles of one frame
            seen_steps.add(match[1])
    shoot(desktop, "ringing-face", (140, 140, 20, 20))
    check(len(seen_steps) >= 2, "the ringing face did not move (steps seen: %s)" % sorted(seen_steps))
    stop_by_click(desktop, alarm)
    # The frame after the ring is the plain one; so is every one after it.
    for _ in range(3):
        shown = wait_for(lambda: (lambda s: s if frames.matching(s, int(alarm.wall.now()), [None]) else None)(
            window_pixels(desktop, alarm.clock)), timeout=3.0, what="the silent frame after the ring")
        check(shown[3][70] == (0, 0, 255), "the rim after the ring is %s" % (shown[3][70],))
        wait_for(lambda: window_pixels(desktop, alarm.clock) != shown, timeout=3.0, what="the next frame")
    shoot(desktop, "ringing-face-after", (140, 140, 20, 20))


def open_dialog(desktop, alarm):
    alarm.clock.choose(*SOUND_MENU_KEYS["K21"])
    return wait_for(alarm.clock.boxes, what="the dialog")[0]


@alarm_case("06:59:56")
def case_click_under_the_dialog(desktop, alarm):
    """With the alarm dialog open, a click on the ringing clock stops it; the dialog stays open."""
    alarm.ringing()
    dialog = open_dialog(desktop, alarm)
    stop_by_click(desktop, alarm)
    alarm.check_stopped("a click under the dialog")
    check(alarm.clock.boxes() == [dialog], "the dialog closed")
    # Once the dialog is gone, a drag drags the clock again.
    desktop.xdotool("windowactivate", "--sync", dialog)
    desktop.xdotool("key", "alt+F4")
    wait_for(lambda: not alarm.clock.boxes(), what="the dialog to close")
    drag_clock(desktop, alarm.clock, (40, 30))


@alarm_case("06:59:56", prepare=lambda folder: write_text(folder, "alarm.wav"))
def case_click_under_an_error_box(desktop, alarm):
    """An alarm file that is no WAV rings the clock's own sound behind an error box; a click on the clock
    ends the ring with the box open, and the box stays."""
    alarm.audio.wait_for_sound("the clock's own alarm sound")
    box = wait_for(alarm.clock.boxes, what="the error box")[0]
    stop_by_click(desktop, alarm)
    alarm.check_stopped("a click under the error box")
    time.sleep(1.5)  # more than a second's tick, in which the ring may not come back
    check(rim(desktop, alarm.clock) == (0, 0, 255), "the clock rings again after the click")
    check(alarm.clock.boxes() == [box], "the error box closed")


def case_notification_under_the_dialog(binary):
    """With the alarm dialog open, the notification's stop still stops the ringing alarm."""
    from notify_e2e import AlarmRig
    with AlarmRig(binary) as rig:
        rig.bus.start_server()
        rig.start()
        notify = rig.ringing()
        rig.clock.choose(*SOUND_MENU_KEYS["K21"])
        wait_for(rig.clock.boxes, what="the dialog")
        rig.bus.control("Invoke", "uint32:%d" % notify["id"], "string:stop")
        rig.bus.wait_for_call("CloseNotification")
        rig.audio.check_silent("the alarm sounds on after its notification's stop under the dialog")
        wait_for(lambda: rim(rig.desktop, rig.clock) == (0, 0, 255), what="the ring's end on the clock's rim")
        check(len(rig.clock.boxes()) == 1, "the dialog closed")


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
