"""End-to-end tests of the clock among the rest of the desktop: one clock a
settings folder, the session manager, the keyboard, the exit status.

    desktop_e2e.py BINARY CASE

runs one case; ctest runs each case as a test of its own, side by side.
"""

import os
import signal
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MENU_KEYS, SIGNALS, Clock, Desktop, TestFailure, check, read_ini, wait_for  # noqa: E402
from clock_e2e import check_saved, drag_clock, shoot  # noqa: E402


def settings_of(clock):
    if not os.path.exists(clock.settings_path):
        return {}
    return dict(read_ini(clock.settings_path).get("Brontal", []))


# --- the session -----------------------------------------------------------

class SessionManager:
    """xsm, the X session manager of x11-session-utils, on the desktop. The
    programs of its startup list get the session's address; one of them hands
    it over in a file."""

    def __init__(self, desktop):
        self.desktop = desktop
        address_file = os.path.join(desktop.home, "session-manager")
        with open(os.path.join(desktop.home, ".xsmstartup"), "w") as f:
            f.write("sh -c 'echo \"$SESSION_MANAGER\" > %s.part && mv %s.part %s && exec sleep 120'\n"
                    % ((address_file,) * 3))
        self.process = subprocess.Popen(["xsm"], env=desktop.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        desktop.processes.append(self.process)
        wait_for(lambda: os.path.exists(address_file), timeout=15, what="the session manager")
        with open(address_file) as f:
            self.address = f.read().strip()
        self.window = int(wait_for(lambda: self.desktop.run(["xdotool", "search", "--name", "^xsm: "],
                                                            check=False).split(), what="xsm's window")[0])

    def buttons(self):
        """xsm's four buttons, each (left, top, width, height) on the screen, row after row."""
        found = []
        for line in self.desktop.run(["xwininfo", "-tree", "-id", str(self.window)]).splitlines():
            fields = line.split()
            if len(fields) >= 2 and fields[0].startswith("0x") and "x" in fields[-2] and fields[-1].startswith("+"):
                size, _, _ = fields[-2].partition("+")
                width, _, height = size.partition("x")
                left, top = (int(v) for v in fields[-1][1:].split("+"))
                if int(width) > 40 and int(height) < 40:
                    found.append((left, top, int(width), int(height)))
        check(len(found) == 4, "xsm shows %d buttons, not 4" % len(found))
        return sorted(found, key=lambda b: (b[1], b[0]))

    def checkpoint(self, name):
        """A checkpoint as the user asks for one: save type Both (the commit of data and the state), under a
        session name."""
        left, top, width, height = self.buttons()[2]
        self.desktop.xdotool("mousemove", left + width // 2, top + height // 2, "click", "1")
        popup = wait_for(lambda: self.desktop.run(["xdotool", "search", "--name", "^Checkpoint$"],
                                                  check=False).split(), what="the checkpoint dialog")[0]
        self.desktop.xdotool("windowactivate", "--sync", popup)
        self.desktop.xdotool("type", "--delay", "30", name)
        self.desktop.xdotool("key", "Return")

    def saved_session(self, name):
        """The lines of a saved session, once xsm has written all of it: its version, id and number of clients,
        each client's block of properties ended by an empty line, and the number of the programs it starts that
        take no part in session management."""
        path = os.path.join(self.desktop.home, ".XSM-" + name)
        if not os.path.exists(path):
            return None
        with open(path) as f:
            lines = f.read().splitlines()
        return lines if len(lines) >= 5 and lines[-2] == "" and lines[-1].isdigit() else None


def case_session(binary):
    """A checkpoint of the session saves the settings and the clock stays; the clock asks never to be
    restarted; the end of the session ends it with a save and 0."""
    with Desktop() as desktop:
        session = SessionManager(desktop)
        clock = Clock(desktop, binary, env={"SESSION_MANAGER": session.address}).start()
        try:
            clock.window()
            x, y = drag_clock(desktop, clock, (-200, -120))
            clock.choose(*MENU_KEYS["K18"])
            time.sleep(0.2)
            session.checkpoint("brontal")
            wait_for(lambda: settings_of(clock).get("Digital") == "1", what="the settings saved at the checkpoint")
            check_saved(clock, {"X": x, "Y": y, "Digital": 1, "Date": 0})
            # xsm keeps no client that asks never to be restarted (and one that asks for nothing, with the
            # restart hint 0).
            saved = wait_for(lambda: session.saved_session("brontal"), what="xsm to save the session")
            check(saved[2] == "0" and clock.program not in [line.strip() for line in saved],
                  "the saved session would restart the clock: %s" % saved)
            # The clock goes on, and its menu still works.
            time.sleep(0.5)
            check(clock.process.poll() is None, "the clock ended at the checkpoint")
            clock.window()
            clock.choose(*MENU_KEYS["K20"])
            time.sleep(0.2)
            session.process.send_signal(signal.SIGTERM)  # xsm's shutdown of the session
            check(clock.wait(timeout=15) == 0, "exit code is not 0 at the end of the session")
            check_saved(clock, {"X": x, "Y": y, "Digital": 1, "Date": 1})
        finally:
            clock.cleanup()


# --- the keyboard ----------------------------------------------------------

def wait_for_menu(desktop, clock, window):
    """The menu window that has opened over the clock window."""
    return wait_for(lambda: clock.other_windows(window), what="the menu")[0]


def case_keyboard_menu(binary):
    """A click gives the clock the focus; the Menu key and Shift+F10 then open its menu at the clock's middle,
    wherever the pointer is, and the menu works from the keyboard: the digital time on, then close."""
    with Desktop() as desktop:
        clock = Clock(desktop, binary).start()
        try:
            window = clock.window()
            x, y = clock.centre()
            desktop.xdotool("mousemove", x, y, "click", "1")
            wait_for(lambda: desktop.run(["xdotool", "getwindowfocus"]).strip() == str(window),
                     what="the clock to have the focus")
            desktop.xdotool("mousemove", 5, 5)
            left, top = clock.position()
            for keys in ("Menu", "shift+F10"):
                desktop.xdotool("key", keys)
                menu = wait_for_menu(desktop, clock, window)
                # A new menu window may show for a moment at its first place.
                try:
                    wait_for(lambda: desktop.geometry(menu)[:2] == (left + 70, top + 70), timeout=3,
                             what="the menu at the clock")
                except TestFailure:
                    raise TestFailure("%s opened the menu at %s, not at the clock"
                                      % (keys, desktop.geometry(menu)[:2]))
                shoot(desktop, "keyboard-menu-" + keys.replace("+", "-"), (420, 360, left - 20, top - 20))
                desktop.xdotool("key", "Escape")
                wait_for(lambda: not clock.other_windows(window), what="the menu to close")
            desktop.xdotool("key", "Menu")
            wait_for_menu(desktop, clock, window)
            desktop.xdotool("key", "--delay", "40", *MENU_KEYS["K18"])
            wait_for(lambda: not clock.other_windows(window), what="the menu to close")
            desktop.xdotool("key", "shift+F10")
            wait_for_menu(desktop, clock, window)
            desktop.xdotool("key", "--delay", "40", *MENU_KEYS["Close1"])
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {"Digital": 1})
        finally:
            clock.cleanup()


# --- the exit status -------------------------------------------------------

def case_failed_save_display_lost(binary):
    """The settings cannot be saved when the display goes away: the message on the standard error output and
    the exit status 1."""
    with Desktop() as desktop:
        clock = Clock(desktop, binary)
        os.mkdir(clock.settings_path)  # no file can take its place
        clock.start()
        try:
            clock.window()
            desktop.processes[0].kill()  # Xvfb
            check(clock.wait() == 1, "exit code is not 1 after the failed save")
            expected = "%s に書き込めません." % clock.settings_path
            check(expected in clock.output.splitlines(), "standard error holds %r" % clock.output)
        finally:
            clock.cleanup()


CASES = {
    "session": case_session,
    "keyboard_menu": case_keyboard_menu,
    "failed_save_display_lost": case_failed_save_display_lost,
}


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(CASES))
        return 0
    if len(argv) != 3 or argv[2] not in CASES:
        print(__doc__ + "\ncases: " + ", ".join(CASES), file=sys.stderr)
        return 2
    try:
        CASES[argv[2]](os.path.abspath(argv[1]))
    except TestFailure as failure:
        traceback.print_exc()
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
