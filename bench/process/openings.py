#!/usr/bin/env python3
"""Opens and closes the clock's menu and its alarm and chime dialog, again and again.

usage: openings.py PID FOLDER MENUS DIALOGS EVERY [submenu]

Drives the running clock (process PID, started from FOLDER) on $DISPLAY. It
opens the menu once and the dialog once as a warm-up, then the menu MENUS
times and then the dialog DIALOGS times, and stops at these points to let
run.sh read the memory figures:

    at start, at warm-up, at menu@N every EVERY menus and after the last,
    at menu-half, at menu, at dialog-half, at dialog

A stop's line names one point or several (comma-separated, as "at
menu@5000,menu-half") and ends with the number of native windows made on the
screen since the menus began. After printing it, the pointer is off the
clock (no tooltip comes) and openings.py waits for a line on its standard
input before it goes on; it ends with "done", or with "error TEXT" and exit
code 1 as soon as the menu or the dialog does not appear or does not go away
in time.

The menu opens with a right click on the clock and closes with Escape,
through XTest from this process (xpress.py), a few milliseconds each, so
that ten thousand take well under a minute; with "submenu" each opening
also opens the character submenu (Down, Right) and closes both with Escape
twice. The dialog, from the menu, is
driven with xdotool as the end-to-end tests do and closes with a click on
its Cancel button, as a user leaves it without changing anything.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import MENU_KEYS, Clock, Desktop, TestFailure, wait_for  # noqa: E402
from xpress import XPress  # noqa: E402

DIALOG_TITLE = "響鬧設定      "
# The Cancel button's centre in the dialog as laid out for a 12-pixel text
# height; taller text stretches the layout vertically only.
DESIGNED_HEIGHT = 266
CANCEL_CENTRE = (256 + 75 // 2, 232 + 25 / 2)
# Long enough for a loaded machine, short enough that a missing window ends
# the round soon.
APPEAR_SECONDS = 5.0
SETTLE_SECONDS = 0.5


class RunningDesktop(Desktop):
    """The X display that run.sh started, seen through the end-to-end tests' Desktop."""

    def __init__(self):
        self.processes = []
        self.display = os.environ["DISPLAY"]
        self.env = dict(os.environ)


class Process:
    """Stands for the Popen object of a program that run.sh started."""

    def __init__(self, pid):
        self.pid = pid


def menu_windows(clock, before):
    return set(clock.desktop.windows_of(clock.process.pid)) - before


def open_and_cancel_dialog(clock, before):
    x, y = clock.centre()
    desktop = clock.desktop
    desktop.xdotool("mousemove", x, y, "click", "3")
    wait_for(lambda: menu_windows(clock, before), APPEAR_SECONDS, what="the menu")
    desktop.xdotool("key", *MENU_KEYS["K21"])

    def dialog():
        for window in menu_windows(clock, before):
            try:
                if desktop.run(["xdotool", "getwindowname", str(window)], check=False) == DIALOG_TITLE + "\n":
                    return window
            except TestFailure:
                pass  # the menu window went away meanwhile
        return None
    window = wait_for(dialog, APPEAR_SECONDS, what="the dialog")
    left, top, _, height = desktop.geometry(window)
    desktop.xdotool("mousemove", left + CANCEL_CENTRE[0],
                    top + round(CANCEL_CENTRE[1] * height / DESIGNED_HEIGHT), "click", "1")
    wait_for(lambda: not menu_windows(clock, before), APPEAR_SECONDS, what="the dialog to close")


def press_menu(press, centre, submenu=False):
    press.move(*centre)
    press.click(3)
    press.wait(lambda: press.mapped, APPEAR_SECONDS, "the menu")
    if submenu:
        press.key("Down", "Right")
        press.wait(lambda: len(press.mapped) == 2, APPEAR_SECONDS, "the character submenu")
        press.key("Escape")
    press.key("Escape")
    press.wait(lambda: not press.mapped, APPEAR_SECONDS, "the menu to close")


class Stops:
    """The points where run.sh reads the memory, the pointer off the clock meanwhile."""

    def __init__(self, press):
        self.press = press
        self.made_before = 0

    def start_counting(self):
        self.press.settle(0)
        self.made_before = self.press.created

    def __call__(self, *names):
        self.press.move(0, 0)
        self.press.settle(SETTLE_SECONDS)
        print("at %s %d" % (",".join(names), self.press.created - self.made_before), flush=True)
        if not sys.stdin.readline():
            raise TestFailure("run.sh went away")


def main(argv):
    if len(argv) not in (6, 7) or not all(a.isdigit() for a in (argv[1], argv[3], argv[4], argv[5])) \
            or int(argv[5]) < 1 or argv[6:] not in ([], ["submenu"]):
        print(__doc__, file=sys.stderr)
        return 2
    pid, folder, menus, dialogs, every = int(argv[1]), argv[2], int(argv[3]), int(argv[4]), int(argv[5])
    submenu = argv[6:] == ["submenu"]
    desktop = RunningDesktop()
    clock = Clock(desktop, os.path.join(folder, "brontal"), folder=folder)
    clock.process = Process(pid)
    press = XPress(desktop.display)
    stop = Stops(press)
    try:
        try:
            clock.window()
            before = set(desktop.windows_of(pid))
            centre = clock.centre()
        except TestFailure as failure:
            raise TestFailure("%s, at the start" % failure) from None
        stop("start")
        try:
            press_menu(press, centre, submenu)
            open_and_cancel_dialog(clock, before)
        except (TestFailure, TimeoutError) as failure:
            raise TestFailure("%s, in the warm-up" % failure) from None
        stop("warm-up")
        stop.start_counting()
        for i in range(menus):
            try:
                press_menu(press, centre, submenu)
            except TimeoutError as failure:
                raise TestFailure("%s, opening %d of %d" % (failure, i + 1, menus)) from None
            names = ["menu@%d" % (i + 1)] if (i + 1) % every == 0 or i + 1 == menus else []
            if i + 1 == menus // 2:
                names.append("menu-half")
            if i + 1 == menus:
                names.append("menu")
            if names:
                stop(*names)
        if not menus:
            stop("menu")
        for i in range(dialogs):
            try:
                open_and_cancel_dialog(clock, before)
            except TestFailure as failure:
                raise TestFailure("%s, opening %d of %d" % (failure, i + 1, dialogs)) from None
            if i + 1 == dialogs // 2:
                stop("dialog-half")
        if dialogs:
            stop("dialog")
    except TestFailure as failure:
        print("error " + str(failure), flush=True)
        return 1
    print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
