"""End-to-end tests of the clock beside a session bus that does not answer.

    bus_e2e.py BINARY CASE

A session bus daemon stopped with SIGSTOP, or a socket that takes the
connection and never speaks, keeps a program that connects to it waiting for
good. The clock ticks on beside either: its number file is rewritten every
second, its alarm and chime ring (through SDL's disk audio driver, under
libfaketime, as in alarm_e2e.py), and SIGTERM ends it with its settings
saved. With a bus that answers, Qt's accessibility bridge still serves a
screen reader.
"""

import os
import signal
import socket
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from alarm_e2e import AlarmClock, FakeWall  # noqa: E402
from clock_e2e import FAKETIME, check_saved, number_file_version  # noqa: E402
from harness import run_case, Clock, Desktop, TestFailure, check, wait_for  # noqa: E402
from notify_e2e import Bus  # noqa: E402

SILENT_LINE = "工作階段匯流排（D-Bus）沒有回應，這次不啟用無障礙功能。"
AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "atspi_probe.py")


class SilentSocket:
    """A bus address whose socket takes every connection and never says a word."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "silent-bus")
        self.address = "unix:path=" + self.path
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(self.path)
        self.server.listen(16)
        self.taken = []
        threading.Thread(target=self._take, daemon=True).start()

    def _take(self):
        while True:
            try:
                self.taken.append(self.server.accept()[0])
            except OSError:
                return

    def close(self):
        self.server.close()
        for connection in self.taken:
            connection.close()


def check_ticking(clock, seconds=3):
    """The clock rewrites its number file every second: `seconds` more rewrites come."""
    for second in range(seconds):
        before = number_file_version(clock)
        wait_for(lambda: number_file_version(clock) not in (None, before), timeout=10.0,
                 what="second %d of the clock's tick (the number file rewritten)" % (second + 1))


def end_with_sigterm(alarm):
    """SIGTERM ends the clock, with status 0 and the settings saved; returns its output's lines."""
    alarm.clock.signal(signal.SIGTERM)
    try:
        code = alarm.clock.process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise TestFailure("SIGTERM did not end the clock")
    check(code == 0, "exit code is %d, not 0" % code)
    check_saved(alarm.clock, {"Time": 7}, fresh=False)
    alarm.output.thread.join(timeout=10)
    return alarm.output.lines


def silent_bus_case(make_bus, **options):
    """Runs the body with a clock started at 06:59:57 beside a session bus that does not answer;
    make_bus(desktop) gives the bus's address and a function that closes it."""
    def wrap(body):
        def run(binary):
            check(os.path.exists(FAKETIME), "libfaketime is missing")
            with Desktop() as desktop:
                address, close_bus = make_bus(desktop)
                desktop.env["DBUS_SESSION_BUS_ADDRESS"] = address
                try:
                    with AlarmClock(desktop, binary, "06:59:57", **options) as alarm:
                        body(desktop, alarm)
                finally:
                    close_bus()
        run.__doc__ = body.__doc__
        return run
    return wrap


def stopped_daemon(desktop):
    bus = Bus(desktop)
    os.kill(bus.pid, signal.SIGSTOP)

    def close():
        os.kill(bus.pid, signal.SIGCONT)
        bus.close()
    return bus.address, close


def silent_socket(desktop):
    silent = SilentSocket(desktop.home)
    return silent.address, silent.close


@silent_bus_case(stopped_daemon)
def case_stopped_bus_daemon(desktop, alarm):
    """A session bus daemon stopped before the clock starts: the clock ticks every second, says once that the
    bus does not answer, rings its alarm at 7:00 and ends on SIGTERM with its settings saved."""
    check_ticking(alarm.clock)
    alarm.ringing()
    check_ticking(alarm.clock)
    alarm.output.wait_for(SILENT_LINE)
    lines = [line for line in end_with_sigterm(alarm) if "匯流排" in line]
    check(lines == ["brontal: " + SILENT_LINE], "the lines about the bus: %r" % lines)


@silent_bus_case(silent_socket, settings=[("Alam", 0), ("Jiho", 1), ("Jfile", "{alarm}")])
def case_silent_bus_socket(desktop, alarm):
    """A session bus socket that takes the connection and never speaks: the clock ticks, its chime sounds at
    7:00, and SIGTERM ends it with its settings saved."""
    check_ticking(alarm.clock)
    alarm.audio.wait_for_sound("the chime of 7:00")
    alarm.audio.check_growing("the chime to go on")
    check_ticking(alarm.clock)
    alarm.output.wait_for(SILENT_LINE)
    end_with_sigterm(alarm)


def case_bus_daemon_stopped_after_start(binary):
    """A session bus daemon that answered at the start and is stopped before the alarm: the alarm rings, the
    clock ticks on beside it, and SIGTERM ends it with its settings saved."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        bus = Bus(desktop)
        desktop.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        try:
            with AlarmClock(desktop, binary, "06:59:30") as alarm:
                check_ticking(alarm.clock, seconds=1)
                os.kill(bus.pid, signal.SIGSTOP)
                # The audio starts only now, with the daemon stopped.
                check(not os.path.exists(alarm.audio.path), "a sound before the alarm")
                alarm.wall.set("06:59:58")
                alarm.ringing()
                check_ticking(alarm.clock)
                check(not any(SILENT_LINE in line for line in end_with_sigterm(alarm)),
                      "a bus that answered was reported silent")
        finally:
            os.kill(bus.pid, signal.SIGCONT)
            bus.close()


class ScreenReaderBus:
    """A private session bus with the accessibility bus of at-spi-bus-launcher
    on it and the screen reader's switch on, as on a desktop where one runs."""

    def __init__(self, desktop):
        import dbus  # python3-dbus
        self.bus = Bus(desktop)
        # The launcher keeps the screen reader's switch in GSettings; in memory here.
        self.env = dict(self.bus.env, GSETTINGS_BACKEND="memory")
        self.launcher = subprocess.Popen([AT_SPI_BUS_LAUNCHER, "--launch-immediately"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            session = dbus.bus.BusConnection(self.bus.address)
            status = wait_for(lambda: "org.a11y.Bus" in session.list_names() and
                              session.get_object("org.a11y.Bus", "/org/a11y/bus"), timeout=20,
                              what="the accessibility service")
            status.Set("org.a11y.Status", "ScreenReaderEnabled", dbus.Boolean(True),
                       dbus_interface="org.freedesktop.DBus.Properties")
            self.accessibility = dbus.bus.BusConnection(status.GetAddress(dbus_interface="org.a11y.Bus"))
        except BaseException:
            self.close()
            raise

    @property
    def address(self):
        return self.bus.address

    def close(self):
        self.launcher.terminate()
        self.launcher.wait()
        self.bus.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def case_accessible_with_a_bus(binary):
    """With a session bus that answers, its accessibility service and a screen reader on, the clock's window is
    on the accessibility bus for the screen reader to read."""
    if not os.path.exists(AT_SPI_BUS_LAUNCHER):
        print("at-spi2-core is missing", file=sys.stderr)
        return 77
    import dbus  # python3-dbus
    with Desktop() as desktop, ScreenReaderBus(desktop) as reader, \
            Clock(desktop, binary, env={"DBUS_SESSION_BUS_ADDRESS": reader.address}) as clock:
        clock.start()
        clock.window()
        accessibility = reader.accessibility
        daemon = accessibility.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")

        def root_name():
            for name in accessibility.list_names():
                if not name.startswith(":") or daemon.GetConnectionUnixProcessID(
                        name, dbus_interface="org.freedesktop.DBus") != clock.process.pid:
                    continue
                root = accessibility.get_object(name, "/org/a11y/atspi/accessible/root", introspect=False)
                try:
                    return str(root.Get("org.a11y.atspi.Accessible", "Name",
                                        dbus_interface="org.freedesktop.DBus.Properties"))
                except dbus.DBusException:
                    return None  # the bridge has not published it yet
            return None
        check(wait_for(root_name, timeout=20, what="the clock on the accessibility bus") == "Brontal",
              "the clock's accessible name is %r" % root_name())
        clock.signal(signal.SIGTERM)
        check(clock.wait() == 0, "exit code is not 0")
        check("匯流排" not in clock.output, "the bus was reported: %r" % clock.output)


def case_screen_reader_reads_the_time(binary):
    """A screen reader (python3-pyatspi on the accessibility bus of at-spi-bus-launcher) finds the clock window
    named Brontal, its description the time and date with the alarm, the same within a minute and new at the
    minute."""
    if not os.path.exists(AT_SPI_BUS_LAUNCHER):
        print("at-spi2-core is missing", file=sys.stderr)
        return 77
    with Desktop() as desktop, ScreenReaderBus(desktop) as reader, \
            Clock(desktop, binary, settings=[("Alam", 1), ("Houre", 7), ("Min", 30)],
                  env={"DBUS_SESSION_BUS_ADDRESS": reader.address}) as clock:
        wall = FakeWall(clock.folder, "07:59:50")
        clock.env.update(wall.env())
        clock.start(preload=FAKETIME)
        clock.window()

        def read():
            probe = subprocess.run(["/usr/bin/python3", PROBE, "Brontal"], env=reader.env, capture_output=True,
                                   text=True, timeout=30)
            lines = probe.stdout.splitlines()
            return tuple(lines) if len(lines) == 2 else None
        name, first = wait_for(read, timeout=20, what="the clock window for the screen reader")
        check(name == "Brontal", "the window's accessible name is %r" % name)
        check("07:59" in first and "07:30 響鬧" in first, "the description is %r" % first)
        check(read()[1] == first, "the description changed within the minute")
        wait_for(lambda: "08:00" in read()[1], timeout=20, what="the description of 08:00")


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
