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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, MENU_KEYS, SIGNALS, Clock, Desktop, TestFailure, check, read_ini, wait_for  # noqa: E402
from clock_e2e import check_saved, drag_clock, shoot  # noqa: E402


def settings_of(clock):
    if not os.path.exists(clock.settings_path):
        return {}
    return dict(read_ini(clock.settings_path).get("Brontal", []))


# --- one clock a settings folder ---------------------------------------------

RING = (0, 0, 255)  # the dial's blue ring, at the right of the clock's middle row


def stacking(desktop):
    """The managed windows, from the bottom of the window order to its top."""
    out = desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    return [int(w, 16) for w in out.partition("#")[2].replace(",", " ").split()]


def cover(desktop, clock):
    """An xclock window over the clock; returns it once it stands above the clock."""
    x, y = clock.position()
    process = subprocess.Popen(["xclock", "-geometry", "220x220+%d+%d" % (x - 40, y - 40)], env=desktop.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.processes.append(process)
    window = int(wait_for(lambda: desktop.run(["xdotool", "search", "--onlyvisible", "--class", "XClock"],
                                              check=False).split(), what="the xclock window")[0])
    clock_window = clock.window()
    wait_for(lambda: window in stacking(desktop) and clock_window in stacking(desktop) and
             stacking(desktop).index(window) > stacking(desktop).index(clock_window), what="xclock over the clock")
    wait_for(lambda: desktop.screenshot().pixel(x + 135, y + 70) != RING, what="the ring covered")
    return window


def start_again(clock, folder=None):
    """Starts the program of the clock's folder (or another copy's) once more, to its end:
    (exit status, standard error)."""
    folder = folder or clock.folder
    result = subprocess.run([os.path.join(folder, "brontal")], cwd=folder, env=clock.env, capture_output=True,
                            text=True, timeout=30)
    return result.returncode, result.stderr


def running_line(clock, what):
    return "brontal: 已有一個時鐘以 %s/ 裡的設定在執行，%s\n" % (clock.folder, what)


def case_second_start(binary):
    """A second start from the folder of a running clock ends with 0 and one line, writes nothing, and brings
    the clock above the window that covered it; a copy in another folder runs beside it."""
    with Desktop() as desktop:
        with Clock(desktop, binary).start() as clock, Clock(desktop, binary) as other:
            window = clock.window()
            wait_for(lambda: os.path.exists(clock.chara_path), what="the character-number file")
            covering = cover(desktop, clock)
            before = {name: os.stat(os.path.join(clock.folder, name)).st_mtime_ns for name in os.listdir(clock.folder)}
            code, err = start_again(clock)
            check((code, err) == (0, running_line(clock, "它已來到最前面。")),
                  "the second start ended with %d: %r" % (code, err))
            wait_for(lambda: stacking(desktop).index(window) > stacking(desktop).index(covering),
                     what="the clock above xclock")
            x, y = clock.position()
            wait_for(lambda: desktop.screenshot().pixel(x + 135, y + 70) == RING, what="the ring on the screen")
            shoot(desktop, "second-start-raised", (320, 320, x - 90, y - 90))
            after = {name: os.stat(os.path.join(clock.folder, name)).st_mtime_ns for name in os.listdir(clock.folder)}
            check(set(after) == set(before) and after["brontal"] == before["brontal"],
                  "the folder held %s and holds %s" % (sorted(before), sorted(after)))
            check(len(desktop.windows_of(clock.process.pid)) == 1, "the clock has more windows")

            other.start()
            other.window()
            time.sleep(0.5)  # a while in which neither clock may end
            check(clock.process.poll() is None and other.process.poll() is None,
                  "the clocks of two folders do not run side by side")
            other.signal(SIGNALS["SIGTERM"])
            check(other.wait() == 0, "exit code of the other copy is not 0")
            clock.signal(SIGNALS["SIGTERM"])
            check(clock.wait() == 0, "exit code is not 0")
            check_saved(clock, {})


def case_second_start_at_bottom(binary):
    """A clock that stays at the bottom stays there when the program is started again; the line says so."""
    with Desktop() as desktop:
        with Clock(desktop, binary, settings=[("Bottom", 1)]).start() as clock:
            window = clock.window()
            covering = cover(desktop, clock)
            code, err = start_again(clock)
            check((code, err) == (0, running_line(clock, "它照設定留在最下層。")),
                  "the second start ended with %d: %r" % (code, err))
            time.sleep(0.5)  # a while in which the clock may not come up
            order = stacking(desktop)
            check(order.index(window) < order.index(covering), "the clock at the bottom came up")


def case_killed_clock(binary):
    """A clock killed with SIGKILL leaves nothing that blocks the next start, which then answers a third."""
    with Desktop() as desktop:
        with Clock(desktop, binary).start() as clock:
            clock.window()
            clock.signal(signal.SIGKILL)
            clock.wait()
            with Clock(desktop, binary, folder=clock.folder).start() as again:
                again.window()
                code, err = start_again(again)
                check((code, err) == (0, running_line(again, "它已來到最前面。")),
                      "the third start ended with %d: %r" % (code, err))
                check(again.process.poll() is None, "the clock after the killed one ended")


def case_another_user(binary):
    """Another user who holds a lock on the clock's folder (mode 0755, as a build tree is) does not keep the clock
    from starting; a later start without the session's runtime folder, as from cron or su, still raises it."""
    if os.geteuid() != 0:
        print("skipped: only root may be another user")
        return 77
    with Desktop() as desktop:
        with Clock(desktop, binary) as clock:
            os.chmod(clock.folder, 0o755)
            holder = subprocess.Popen(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                                       "flock", "-x", clock.folder, "sleep", "60"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: subprocess.run(["flock", "-n", clock.folder, "true"]).returncode == 1,
                         what="the other user's lock on the folder")
                clock.start()
                window = clock.window()
                check(clock.process.poll() is None, "the clock ended")
                covering = cover(desktop, clock)
                elsewhere = dict(clock.env)
                elsewhere.pop("XDG_RUNTIME_DIR", None)
                result = subprocess.run([clock.program], cwd=clock.folder, env=elsewhere, capture_output=True,
                                        text=True, timeout=30)
                check((result.returncode, result.stderr) == (0, running_line(clock, "它已來到最前面。")),
                      "the start from elsewhere ended with %d: %r" % (result.returncode, result.stderr))
                wait_for(lambda: stacking(desktop).index(window) > stacking(desktop).index(covering),
                         what="the clock above xclock")
                clock.signal(SIGNALS["SIGTERM"])
                check(clock.wait() == 0, "exit code is not 0")
            finally:
                holder.kill()
                holder.wait()


def case_two_at_once(binary):
    """Two starts at the same moment from one folder: one clock, and the other start ends with 0."""
    with Desktop() as desktop:
        with Clock(desktop, binary) as first, Clock(desktop, binary, folder=first.folder) as second:
            first.start()
            second.start()
            ended = wait_for(lambda: [c for c in (first, second) if c.process.poll() is not None], timeout=30,
                             what="one of the two starts to end")
            check(len(ended) == 1, "both starts ended")
            running = second if ended[0] is first else first
            check(ended[0].wait() == 0, "the start that found a clock ended with %d" % ended[0].process.returncode)
            check(ended[0].output == running_line(first, "它已來到最前面。"),
                  "the start that found a clock wrote %r" % ended[0].output)
            running.window()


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
        with Clock(desktop, binary, env={"SESSION_MANAGER": session.address}).start() as clock:
            clock.window()
            x, y = drag_clock(desktop, clock, (-200, -120))
            clock.choose(*MENU_KEYS["K18"])
            clock.wait_menu_closed()  # the choice taken
            session.checkpoint("brontal")
            wait_for(lambda: settings_of(clock).get("Digital") == "1", what="the settings saved at the checkpoint")
            check_saved(clock, {"X": x, "Y": y, "Digital": 1, "Date": 0})
            # xsm keeps no client that asks never to be restarted (and one that asks for nothing, with the
            # restart hint 0).
            saved = wait_for(lambda: session.saved_session("brontal"), what="xsm to save the session")
            check(saved[2] == "0" and clock.program not in [line.strip() for line in saved],
                  "the saved session would restart the clock: %s" % saved)
            # The clock goes on, and its menu still works.
            time.sleep(0.5)  # a while in which the clock may not end
            check(clock.process.poll() is None, "the clock ended at the checkpoint")
            clock.window()
            clock.choose(*MENU_KEYS["K20"])
            clock.wait_menu_closed()  # the choice taken
            session.process.send_signal(signal.SIGTERM)  # xsm's shutdown of the session
            check(clock.wait(timeout=15) == 0, "exit code is not 0 at the end of the session")
            check_saved(clock, {"X": x, "Y": y, "Digital": 1, "Date": 1})


# --- the keyboard ----------------------------------------------------------

def wait_for_menu(desktop, clock, window):
    """The menu window that has opened over the clock window."""
    return wait_for(lambda: clock.other_windows(window), what="the menu")[0]


def case_keyboard_menu(binary):
    """A click gives the clock the focus; the Menu key and Shift+F10 then open its menu at the clock's middle,
    wherever the pointer is, and the menu works from the keyboard: the digital time on, then close."""
    with Desktop() as desktop:
        with Clock(desktop, binary).start() as clock:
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


# --- the exit status -------------------------------------------------------

def case_failed_save_display_lost(binary):
    """The settings cannot be saved when the display goes away: the message on the standard error output and
    the exit status 1."""
    with Desktop() as desktop:
        with Clock(desktop, binary) as clock:
            os.mkdir(clock.settings_path)  # no file can take its place
            clock.start()
            clock.window()
            desktop.processes[0].kill()  # Xvfb
            check(clock.wait() == 1, "exit code is not 1 after the failed save")
            expected = "brontal: %s に書き込めません。" % clock.settings_path
            check(expected in clock.output.splitlines(), "standard error holds %r" % clock.output)


CASES = {
    "second_start": case_second_start,
    "second_start_at_bottom": case_second_start_at_bottom,
    "killed_clock": case_killed_clock,
    "another_user": case_another_user,
    "two_at_once": case_two_at_once,
    "session": case_session,
    "keyboard_menu": case_keyboard_menu,
    "failed_save_display_lost": case_failed_save_display_lost,
}



if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
