"""End-to-end tests of the pixels a running clock sends where its frame changed, under each zoom.

    columns_e2e.py BINARY CASE

Every screen pixel of the clock's window, second after second and after a
window that covered part of it has gone, against the whole frame that
tools/render-frame composes for the same second, enlarged.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, Clock, Desktop, check, stop, wait_for  # noqa: E402
from clock_e2e import BLACK, FAKETIME, FAKETIME_ONLY_THE_CLOCK, in_frame_circle, shoot  # noqa: E402
from bands_e2e import CHARA, START, WholeFrames, with_circle  # noqa: E402


def sampled(shot, x0, y0, zoom):
    """The 140 x 140 frame as the screenshot shows it: one screen pixel of each enlarged pixel."""
    return [[shot.pixel(x0 + x * zoom, y0 + y * zoom) if in_frame_circle(x, y) else BLACK for x in range(140)]
            for y in range(140)]


def first_difference(shot, x0, y0, zoom, frame):
    """The first screen pixel (x, y) of the window that is not the frame's pixel it enlarges (BLACK outside
    the circle), or None when every one of them is."""
    frame = with_circle(frame)
    side = 140 * zoom
    plain = shot.bytes_per_pixel == 4 and shot.order == "little" and tuple(shot.masks) == (0xFF0000, 0xFF00, 0xFF)
    for y in range(140):
        # Each channel of a screen row, from the frame's row widened by the zoom.
        channels = [bytes(frame[y][x // zoom][c] for x in range(side)) for c in (2, 1, 0)]
        for i in range(zoom):
            sy = y0 + y * zoom + i
            if plain:
                at = sy * shot.bytes_per_line + x0 * 4
                row = shot.pixels[at:at + side * 4]
                if all(row[c::4] == channels[c] for c in range(3)):
                    continue
            for sx in range(side):
                if shot.pixel(x0 + sx, sy) != frame[y][sx // zoom]:
                    return sx, y * zoom + i
    return None


class ZoomedClock:
    def __init__(self, desktop, clock, zoom):
        self.desktop, self.clock, self.zoom = desktop, clock, zoom
        self.frames = WholeFrames(clock.folder, dict(clock.env))
        self.started = None

    def start(self):
        self.clock.env.update({"TZ": "UTC", "FAKETIME": "@2024-03-01 %02d:%02d:%02d" % START,
                               **FAKETIME_ONLY_THE_CLOCK})
        self.started = time.monotonic()
        self.clock.start(preload=FAKETIME, zoom=self.zoom)
        self.clock.window()

    def shown(self):
        """(the second whose whole frame the window shows at every screen pixel or None, the screenshot,
        the first pixel that differs)"""
        x0, y0 = self.clock.position()
        shot = self.desktop.screenshot()
        guess = int(time.monotonic() - self.started)
        view = sampled(shot, x0, y0, self.zoom)
        for second in sorted(range(max(0, guess - 3), guess + 4), key=lambda s: abs(s - guess)):
            if view == with_circle(self.frames.at(second)):
                return second, shot, first_difference(shot, x0, y0, self.zoom, self.frames.at(second))
        return None, shot, None

    def whole_second(self, what):
        """The second shown whole; a screenshot between two rectangles of one frame gets another look."""
        second, _, wrong = self.shown()
        if second is None or wrong is not None:
            second, _, wrong = self.shown()
        if second is None or wrong is not None:
            shoot(self.desktop, "columns-zoom-%d-wrong" % self.zoom, self.crop())
        check(second is not None, "zoom %d, %s: the window shows no frame near its second" % (self.zoom, what))
        check(wrong is None, "zoom %d, %s: second %s, screen pixel %s of the window is not the frame's"
              % (self.zoom, what, second, wrong))
        return second

    def crop(self):
        x0, y0 = self.clock.position()
        return (140 * self.zoom, 140 * self.zoom, x0, y0)

    def next_seconds(self, count, what):
        seen = [self.whole_second(what)]
        while len(seen) < count:
            wait_for(lambda: self.shown()[0] not in (None, seen[-1]), timeout=3.0, what="the next second")
            seen.append(self.whole_second(what))
        return seen


def seconds_and_an_exposure(binary, zoom):
    """Under the zoom, each second the window shows, sent as the rectangles that changed onto the one before,
    is the whole frame of a second enlarged, at every screen pixel; and so it stays after a window that
    covered part of it, the hands' and the texts' places among them, has gone."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        cover = None
        try:
            with Clock(desktop, binary, settings=[("X", 40), ("Y", 40), ("Chara", CHARA), ("CharaTop", 1),
                                                  ("Digital", 1), ("Date", 1), ("Zoom", zoom)]) as clock:
                view = ZoomedClock(desktop, clock, zoom)
                view.start()
                wait_for(lambda: view.shown()[0] is not None, timeout=10.0, what="the first frame")
                before = view.next_seconds(3, "seconds one after another")
                shoot(desktop, "columns-zoom-%d" % zoom, view.crop())
                x0, y0 = clock.position()
                side = 140 * zoom
                cover = subprocess.Popen(["xlogo", "-geometry", "%dx%d+%d+%d" % (side // 2, side // 2, x0 + side // 3,
                                                                                 y0 + side // 3)],
                                         env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                wait_for(lambda: view.shown()[0] is None, timeout=10.0, what="the covering window")
                shoot(desktop, "columns-zoom-%d-covered" % zoom, view.crop())
                stop(cover)
                cover = None
                wait_for(lambda: view.shown()[0] is not None, timeout=5.0, what="the uncovered clock")
                after = view.next_seconds(3, "after the covering window went")
                print("zoom %d: seconds %s, then after the cover %s, shown whole" % (zoom, before, after))
                # The cover can come and go within one second: the clock then shows that second again.
                check(before == sorted(set(before)) and after == sorted(set(after)) and after[0] >= before[-1],
                      "seconds out of order: %s %s" % (before, after))
                clock.stop()
        finally:
            if cover is not None:
                stop(cover)
    return 0


def case_zoom_1(binary):
    return seconds_and_an_exposure(binary, 1)


def case_zoom_2(binary):
    return seconds_and_an_exposure(binary, 2)


def case_zoom_3(binary):
    return seconds_and_an_exposure(binary, 3)


def case_zoom_4(binary):
    return seconds_and_an_exposure(binary, 4)


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
