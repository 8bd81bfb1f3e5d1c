"""End-to-end tests of the screen and the machine kept awake while the alarm rings.

    awake_e2e.py BINARY CASE

The clock rings its alarm as in alarm_e2e.py: libfaketime fakes its wall
clock, SDL's disk driver takes its sound. The X server's idle time, read with
xprintidle, runs on real time, as do the clock's timers. logind is a stand-in
(tests/support/logind_server.py) on a private bus that the test starts and
gives the clock as its system bus (DBUS_SYSTEM_BUS_ADDRESS).
"""

import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from alarm_e2e import AlarmClock  # noqa: E402
from clock_e2e import FAKETIME  # noqa: E402
from harness import run_case, stop, logged_calls, start_bus_daemon, Desktop, check, wait_for, SUPPORT  # noqa: E402

LOCK_LINE = "響鬧期間無法阻止電腦睡眠："
ALARM = 7 * 3600  # 07:00:00, in seconds of the faked day


class IdleWatch:
    """Reads the X server's idle time every 0.1 s and keeps the moments (time.time()) at which it was reset:
    a reading below the one before it, by more than the time between them could explain."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.resets = []
        self.last = None
        self.running = True
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        while self.running:
            now = time.time()
            idle = int(self.desktop.run(["xprintidle"]).strip()) / 1000.0
            if self.last is not None and idle < self.last - 0.2:
                self.resets.append(now - idle)
            self.last = idle
            time.sleep(0.1)  # the pace of the readings, which the resets are told apart by

    def close(self):
        self.running = False
        self.thread.join()


class LogindBus:
    """A private bus with the stand-in logind on it."""

    def __init__(self, folder, *options):
        self.address, self.pid = start_bus_daemon()
        self.log = os.path.join(folder, "logind.jsonl")
        self.logind = subprocess.Popen(["/usr/bin/python3", os.path.join(SUPPORT, "logind_server.py"),
                                        "--address", self.address, "--log", self.log] + list(options))
        wait_for(lambda: self.calls("ready"), timeout=30, what="the stand-in logind")

    def calls(self, name):
        return logged_calls(self.log, name)

    def close(self):
        stop(self.logind)
        try:
            os.kill(self.pid, 15)
        except ProcessLookupError:
            pass


def ring_moment(alarm):
    """When, in time.time(), the faked wall clock reaches 07:00:00."""
    return time.time() + ALARM - alarm.wall.now()


def case_screen_kept_awake(binary):
    """With nobody at the keyboard, the X server's idle time is reset when the alarm starts to ring and again
    within 20 s, while it rings on; nothing resets it before."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        watch = IdleWatch(desktop)
        with AlarmClock(desktop, binary, "06:59:53") as alarm:
            try:
                rings = ring_moment(alarm)
                alarm.ringing()
                wait_for(lambda: watch.resets, timeout=5, what="the idle time reset at the ring (%s)" % watch.last)
                first = watch.resets[0]
                check(abs(first - rings) < 1.5, "the first reset came %.1f s after the ring's moment" % (first - rings))
                wait_for(lambda: len(watch.resets) >= 2, timeout=25,
                         what="the idle time reset again (%.1f s idle)" % (watch.last or 0))
                gap = watch.resets[1] - first
                check(5 < gap <= 20.5, "the screen was woken again after %.1f s" % gap)
                alarm.audio.check_growing("the alarm to ring on")
                check(not alarm.output.having("XCB error"), "X errors: %s" % alarm.output.lines)
            finally:
                watch.close()


def case_logind_lock_while_ringing(binary):
    """At the ring the clock takes logind's lock for sleep and idle in mode block; a click that stops the ring
    closes its descriptor."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        bus = LogindBus(desktop.home)
        desktop.env["DBUS_SYSTEM_BUS_ADDRESS"] = bus.address
        with AlarmClock(desktop, binary, "06:59:57") as alarm:
            try:
                check(not bus.calls("Inhibit"), "a lock before the ring")
                alarm.ringing()
                asked = wait_for(lambda: bus.calls("Inhibit"), timeout=10, what="the lock asked for")
                check(len(asked) == 1, "%d locks for one ring" % len(asked))
                check(set(asked[0]["what"].split(":")) == {"sleep", "idle"}, "a lock of %r" % asked[0]["what"])
                check(asked[0]["mode"] == "block", "mode %r" % asked[0]["mode"])
                check(asked[0]["who"] == "Brontal" and asked[0]["why"], "asked by %r for %r" % (asked[0]["who"],
                                                                                             asked[0]["why"]))
                alarm.audio.wait_past_first_second("the ring's first second, in which a click does not stop it")
                check(not bus.calls("Released"), "the lock was released while the alarm rings")
                x, y = alarm.clock.centre()
                desktop.xdotool("mousemove", x, y, "click", "1")
                alarm.check_stopped("a click")
                wait_for(lambda: bus.calls("Released"), timeout=5, what="the lock released at the ring's end")
                check(not alarm.output.having(LOCK_LINE), "a line about the lock: %s" % alarm.output.lines)
            finally:
                bus.close()


def case_ringing_without_system_bus(binary):
    """Without a system bus the alarm rings all the same, and one line on the standard error output says that
    the machine could not be kept from sleeping."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        desktop.env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/system_bus_socket"
        with AlarmClock(desktop, binary, "06:59:58") as alarm:
            alarm.ringing()
            alarm.output.wait_for(LOCK_LINE)
            alarm.audio.check_growing("the alarm to ring on without a lock")
            lines = [line for line in alarm.output.lines if LOCK_LINE in line]
            check(len(lines) == 1 and lines[0].startswith("brontal: ") and lines[0].endswith("。"),
                  "the lines about the lock: %r" % lines)


def case_system_bus_that_never_answers(binary):
    """A system bus whose daemon is stopped (SIGSTOP) holds up nothing: the alarm rings and stops at a click,
    the clock goes on ticking, and SIGTERM ends it at once with its settings saved."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        bus = LogindBus(desktop.home)
        os.kill(bus.pid, 19)
        desktop.env["DBUS_SYSTEM_BUS_ADDRESS"] = bus.address
        with AlarmClock(desktop, binary, "06:59:58") as alarm:
            try:
                alarm.ringing()
                alarm.audio.wait_past_first_second("the ring's first second, in which a click does not stop it")
                x, y = alarm.clock.centre()
                desktop.xdotool("mousemove", x, y, "click", "1")
                alarm.check_stopped("a click")
                os.remove(alarm.clock.settings_path)
                alarm.clock.signal(15)
                check(alarm.clock.wait(timeout=5) == 0, "the clock did not end well")
                check(os.path.exists(alarm.clock.settings_path), "the settings were not saved")
                check(not bus.calls("Inhibit"), "the stopped bus passed the call on")
            finally:
                os.kill(bus.pid, 18)
                bus.close()


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
