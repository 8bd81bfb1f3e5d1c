"""End-to-end tests of the frames a running clock sends in bands of the rows that changed.

    bands_e2e.py BINARY CASE

The clock's window, second after second, against whole frames that
tools/render-frame composes on its own for the same seconds.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, Clock, Desktop, check, wait_for  # noqa: E402
from clock_e2e import BLACK, FAKETIME, FAKETIME_ONLY_THE_CLOCK, in_frame_circle, shoot  # noqa: E402

START = (10, 8, 52)  # the faked wall clock at the start: the minute hand moves at 10:09:00
CHARA = 5


class WholeFrames:
    """The whole frames of the seconds from START on, as render-frame composes them with the texts and the
    figure in front, each rendered when first asked for."""

    def __init__(self, folder, env):
        self.folder, self.env, self.frames = folder, env, {}

    def at(self, seconds):
        if seconds not in self.frames:
            total = START[0] * 3600 + START[1] * 60 + START[2] + seconds
            clock_time = "%02d:%02d:%02d" % (total // 3600, total // 60 % 60, total % 60)
            tool = os.path.join(os.environ["BRONTAL_BUILD_DIR"], "tools", "render-frame")
            png = os.path.join(self.folder, "whole-%d.png" % seconds)
            subprocess.run([tool, "--time", clock_time, "--date", "2024-03-01", "--chara", str(CHARA), "--front",
                            "--digital", "--show-date", "--out", png], check=True, timeout=20, env=self.env,
                           capture_output=True)
            data = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                                  timeout=20).stdout
            check(len(data) == 140 * 140 * 3, "render-frame gave %d bytes" % len(data))
            self.frames[seconds] = [[tuple(data[(y * 140 + x) * 3:(y * 140 + x) * 3 + 3]) for x in range(140)]
                                    for y in range(140)]
        return self.frames[seconds]


def window_pixels(desktop, clock, zoom):
    """The clock's 140 x 140 frame as the screen shows it: one screen pixel of each enlarged pixel, and
    BLACK outside its circle."""
    x0, y0 = clock.position()
    shot = desktop.screenshot()
    return [[shot.pixel(x0 + x * zoom, y0 + y * zoom) if in_frame_circle(x, y) else BLACK for x in range(140)]
            for y in range(140)]


def with_circle(frame):
    return [[frame[y][x] if in_frame_circle(x, y) else BLACK for x in range(140)] for y in range(140)]


def matching_second(shown, frames, guess):
    """The second near the guess whose whole frame the window shows, or None."""
    for seconds in sorted(range(max(0, guess - 3), guess + 4), key=lambda s: abs(s - guess)):
        if shown == with_circle(frames.at(seconds)):
            return seconds
    return None


def case_seconds_equal_whole_frames(binary):
    """With the time, the date and the figure in front shown, the window after each new second, sent in
    bands onto the one before, is pixel for pixel the whole frame of a second, under zoom 1 and 2, across the
    change of the minute."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        for zoom in (1, 2):
            with Clock(desktop, binary, settings=[("X", 40), ("Y", 40), ("Chara", CHARA), ("CharaTop", 1),
                                                  ("Digital", 1), ("Date", 1), ("Zoom", zoom)]) as clock:
                frames = WholeFrames(clock.folder, dict(clock.env))
                clock.env.update({"TZ": "UTC", "FAKETIME": "@2024-03-01 %02d:%02d:%02d" % START,
                                  **FAKETIME_ONLY_THE_CLOCK})
                started = time.monotonic()
                clock.start(preload=FAKETIME, zoom=zoom)
                clock.window()
                wait_for(lambda: window_pixels(desktop, clock, zoom)[70][70] != BLACK, what="the first frame")
                seen = []
                shown = window_pixels(desktop, clock, zoom)
                while len(seen) < 10:
                    guess = int(time.monotonic() - started)
                    second = matching_second(shown, frames, guess)
                    if second is None:
                        # A screenshot between two bands of one frame: the next one holds it whole.
                        shown = window_pixels(desktop, clock, zoom)
                        second = matching_second(shown, frames, int(time.monotonic() - started))
                    if second is None:
                        shoot(desktop, "bands-zoom-%d-wrong" % zoom, (140 * zoom, 140 * zoom, 40, 40))
                    check(second is not None, "zoom %d: the window after %s shows no whole frame near second %d"
                          % (zoom, seen, guess))
                    if not seen or second != seen[-1]:
                        seen.append(second)
                    last = shown
                    wait_for(lambda: window_pixels(desktop, clock, zoom) != last, timeout=3.0, what="the next frame")
                    shown = window_pixels(desktop, clock, zoom)
                print("zoom %d: seconds %s from the start shown whole" % (zoom, seen))
                check(seen == sorted(set(seen)), "zoom %d: seconds %s out of order" % (zoom, seen))
                shoot(desktop, "bands-zoom-%d" % zoom, (140 * zoom, 140 * zoom, 40, 40))
                clock.stop()
    return 0


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}



if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
