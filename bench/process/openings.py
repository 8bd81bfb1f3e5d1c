#!/usr/bin/env python3
"""Opens and closes the clock's menu and its alarm and chime dialog, again and again.

usage: openings.py PID FOLDER COUNT

Drives the running clock (process PID, started from FOLDER) on $DISPLAY with
xdotool, with the helpers of the end-to-end tests. It opens the menu once and
the dialog once as a warm-up, then the menu COUNT times and then the dialog
COUNT times, and stops at these points to let run.sh read the memory figures:

    at start, at warm-up, at menu-half, at menu, at dialog-half, at dialog

After printing such a line it waits for a line on its standard input before
it goes on; it ends with "done", or with "error TEXT" and exit code 1 as soon
as the menu or the dialog does not appear or does not go away in time.

The menu closes with Escape, the dialog with a click on its Cancel button, as
a user leaves them without changing anything.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import MENU_KEYS, Clock, Desktop, TestFailure, wait_for  # noqa: E402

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


def open_and_close_menu(clock, before):
    x, y = clock.centre()
    clock.desktop.xdotool("mousemove", x, y, "click", "3")
    wait_for(lambda: menu_windows(clock, before), APPEAR_SECONDS, what="the menu")
    clock.desktop.xdotool("key", "Escape")
    wait_for(lambda: not menu_windows(clock, before), APPEAR_SECONDS, what="the menu to close")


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


def checkpoint(name):
    time.sleep(SETTLE_SECONDS)
    print("at " + name, flush=True)
    if not sys.stdin.readline():
        raise TestFailure("run.sh went away")


def main(argv):
    if len(argv) != 4 or not argv[1].isdigit() or not argv[3].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    pid, folder, count = int(argv[1]), argv[2], int(argv[3])
    desktop = RunningDesktop()
    clock = Clock(desktop, os.path.join(folder, "brontal"), folder=folder)
    clock.process = Process(pid)
    try:
        try:
            clock.window()
            before = set(desktop.windows_of(pid))
        except TestFailure as failure:
            raise TestFailure("%s, at the start" % failure) from None
        checkpoint("start")
        try:
            open_and_close_menu(clock, before)
            open_and_cancel_dialog(clock, before)
        except TestFailure as failure:
            raise TestFailure("%s, in the warm-up" % failure) from None
        checkpoint("warm-up")
        for name, step in (("menu", open_and_close_menu), ("dialog", open_and_cancel_dialog)):
            for i in range(count):
                try:
                    step(clock, before)
                except TestFailure as failure:
                    raise TestFailure("%s, opening %d of %d" % (failure, i + 1, count)) from None
                if i + 1 == count // 2:
                    checkpoint(name + "-half")
            checkpoint(name)
    except TestFailure as failure:
        print("error " + str(failure), flush=True)
        return 1
    print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
