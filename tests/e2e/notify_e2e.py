"""End-to-end tests of the alarm's desktop notification.

    notify_e2e.py BINARY CASE

The clock runs on a private X desktop with a private session bus, on which a
stand-in notification server (tests/support/notification_server.py) records
what the clock sends and invokes its actions, or Debian's dunst shows it.
The wall clock is faked by libfaketime from a file that the test rewrites,
and the sound goes to a file through SDL's disk audio driver.
"""

import calendar
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from harness import run_case, stop, logged_calls, start_bus_daemon, Clock, Desktop, TestFailure, check, wait_for, MENU_KEYS, SUPPORT  # noqa: E402
from clock_e2e import FAKETIME, FAKETIME_ONLY_THE_CLOCK, shoot, write_tone  # noqa: E402

DAY = "2024-03-01 "


class Bus:
    """A private session bus, and on it the stand-in server or dunst."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.processes = []
        self.address, self.pid = start_bus_daemon()
        self.env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.log = os.path.join(desktop.home, "notifications.jsonl")

    def start_server(self, *options):
        self.processes.append(subprocess.Popen(
            ["/usr/bin/python3", os.path.join(SUPPORT, "notification_server.py"), "--address", self.address,
             "--log", self.log] + list(options), env=self.env))
        wait_for(lambda: self.calls("ready"), timeout=30, what="the stand-in notification server")

    def start_dunst(self):
        self.processes.append(subprocess.Popen(["dunst"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        wait_for(lambda: self.run(["dunstctl", "is-paused"], check=False).strip() in ("true", "false"),
                 timeout=30, what="dunst")

    def run(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0:
            raise TestFailure("%s failed: %s" % (" ".join(command), result.stderr.strip()))
        return result.stdout

    def calls(self, name):
        return logged_calls(self.log, name)

    def wait_for_call(self, name, count=1, timeout=20):
        return wait_for(lambda: len(self.calls(name)) >= count and self.calls(name)[count - 1], timeout=timeout,
                        what="call %d of %s" % (count, name))

    def control(self, method, *arguments):
        self.run(["dbus-send", "--bus=" + self.address, "--print-reply", "--dest=org.freedesktop.Notifications",
                  "/org/freedesktop/Notifications", "org.brontal.TestServer." + method] + list(arguments))

    def close(self):
        for process in self.processes:
            stop(process)
        try:
            os.kill(self.pid, 15)
        except ProcessLookupError:
            pass


class FakeTime:
    """The clock's wall clock: libfaketime reads the offset from a file, at
    most a second old, so the test can move the time on."""

    def __init__(self, folder, start):
        self.path = os.path.join(folder, "faketime")
        self.set(start)
        self.env = {"TZ": "UTC", "FAKETIME_TIMESTAMP_FILE": self.path, "FAKETIME_CACHE_DURATION": "1",
                    **FAKETIME_ONLY_THE_CLOCK}

    def set(self, clock_time):
        target = calendar.timegm(time.strptime(DAY + clock_time, "%Y-%m-%d %H:%M:%S"))
        self.offset = target - int(time.time())
        with open(self.path + ".new", "w") as f:
            f.write("%+d\n" % self.offset)
        os.replace(self.path + ".new", self.path)

    def wait_past(self, clock_time):
        """Waits until the faked wall clock, read by the clock at most a second
        late, has passed clock_time of the day (a time after midnight counts as
        the next day when the clock was set before it)."""
        target = calendar.timegm(time.strptime(DAY + clock_time, "%Y-%m-%d %H:%M:%S"))
        while target < time.time() + self.offset - 12 * 3600:
            target += 86400
        wait_for(lambda: time.time() + self.offset >= target + 1.5, timeout=30, what="the clock to pass " + clock_time)


class Audio:
    """What SDL's disk driver wrote: the device writes as it plays, and a
    device opened again starts the file afresh."""

    def __init__(self, path):
        self.path = path

    def size(self):
        try:
            return os.path.getsize(self.path)
        except FileNotFoundError:
            return 0

    def sound_after(self, mark, tail=0):
        """Whether there is sound past mark, once tail bytes more are passed over, or in a file made afresh."""
        try:
            with open(self.path, "rb") as f:
                if self.size() >= mark:
                    f.seek(mark + tail)
                return any(f.read())
        except FileNotFoundError:
            return False  # no device was ever opened

    def wait_for_sound(self, what, timeout=20):
        mark = self.size()
        wait_for(lambda: self.sound_after(mark), timeout=timeout, what=what)

    # What a device had been handed before a stop still reaches the file after
    # it: a buffer or two of the ring's (2048 frames of the 16-bit mono tone
    # each) and what the driver's file had not yet written out.
    TAIL = 16384

    def check_silent(self, what):
        """Nothing is heard for a second and a half past the tail of what was
        playing: a stopped device writes nothing, a paused one silence. A sound
        that went on would have filled the file with that much of it."""
        mark = self.size()
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            check(not self.sound_after(mark, self.TAIL), what)
            time.sleep(0.05)  # the pace of the looks over the fixed second and a half


class AlarmRig:
    """The clock at a faked 06:59:57 with the alarm at 7:00 (a long tone),
    on a desktop with a private session bus."""

    def __init__(self, binary, start="06:59:57", bus_address=None, settings=()):
        self.desktop = Desktop()
        self.bus = Bus(self.desktop)
        self.clock = Clock(self.desktop, binary)
        alarm = os.path.join(self.clock.folder, "alarm.wav")
        write_tone(alarm, seconds=30)
        values = dict([("X", 20), ("Y", 20), ("Alam", 1), ("Houre", 7), ("Min", 0), ("Afile", alarm)])
        values.update(settings)
        self.clock.write_settings(list(values.items()))
        self.time = FakeTime(self.clock.folder, start)
        self.audio = Audio(os.path.join(self.clock.folder, "audio.raw"))
        self.rang_at = 0.0
        self.clock.env.update({"DBUS_SESSION_BUS_ADDRESS": bus_address or self.bus.address, **self.time.env,
                               "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.audio.path})

    def start(self):
        check(os.path.exists(FAKETIME), "libfaketime is missing")
        self.clock.start(preload=FAKETIME)
        self.clock.window()
        return self

    def wait_for_ring(self, what="the alarm of 7:00"):
        self.audio.wait_for_sound(what)
        self.rang_at = time.monotonic()

    def ringing(self):
        """Waits for the alarm and its notification; returns the notification."""
        self.wait_for_ring()
        return self.bus.wait_for_call("Notify")

    def click_clock(self):
        """Clicks the clock once the ring is past its first second, in which a
        click does not stop it: 1.2 s of the tone (16-bit mono, 22050 Hz) played."""
        wait_for(lambda: self.audio.size() >= int(1.2 * 22050 * 2), what="the ring's first second")
        x, y = self.clock.centre()
        self.desktop.xdotool("mousemove", x, y, "click", "1")

    def end(self):
        """Ends the clock; returns what it wrote on its output."""
        self.clock.signal(15)
        check(self.clock.wait() == 0, "exit code is not 0")
        return self.clock.output

    def close(self):
        self.clock.cleanup()
        self.bus.close()
        self.desktop.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def case_notification_at_the_alarm(binary):
    """At 7:00 the server gets the alarm's notification: the program's name and icon, the time, critical, the
    two actions; its stop action stops the alarm, which closes the notification."""
    with AlarmRig(binary) as rig:
        rig.bus.start_server()
        rig.start()
        check(not rig.bus.calls("Notify"), "a notification before the alarm")
        notify = rig.ringing()
        check(rig.bus.calls("GetCapabilities"), "the server's capabilities were not asked for")
        check(notify["app_name"] == "Brontal", "app name %r" % notify["app_name"])
        check(notify["app_icon"] == "brontal", "icon %r" % notify["app_icon"])
        check("07:00" in notify["summary"] and "07:00" in notify["body"], "no 07:00 in %r" % notify)
        check(notify["actions"] == ["stop", "停止響鬧", "snooze", "5分鐘後再響"], "actions %r" % notify["actions"])
        check(notify["hints"]["urgency"] == {"byte": 2}, "urgency %r" % notify["hints"].get("urgency"))
        width, height = notify["hints"]["image-data"][:2]
        check(width == height and width >= 32, "icon picture of %d x %d" % (width, height))
        alphas = set(bytes.fromhex(notify["pixels"])[3::4])
        check(alphas == {0, 255}, "the figure's picture is not a figure on a clear ground: alphas %r" % alphas)
        rig.bus.control("Invoke", "uint32:%d" % notify["id"], "string:stop")
        closed = rig.bus.wait_for_call("CloseNotification")
        check(closed["id"] == notify["id"], "another notification was closed")
        rig.audio.check_silent("the alarm sounds on after its notification's stop")
        check("通知無法顯示" not in rig.end(), "a notification failed")


def case_notification_snooze(binary):
    """The notification's snooze stops the alarm and it rings again 5 minutes later, with a new notification."""
    with AlarmRig(binary) as rig:
        rig.bus.start_server()
        rig.start()
        notify = rig.ringing()
        rig.bus.control("Invoke", "uint32:%d" % notify["id"], "string:snooze")
        rig.bus.wait_for_call("CloseNotification")
        rig.audio.check_silent("the alarm sounds on after its notification's snooze")
        check(len(rig.bus.calls("Notify")) == 1, "a second notification before the snooze is over")
        rig.time.set("07:04:57")
        again = rig.bus.wait_for_call("Notify", 2)
        rig.audio.wait_for_sound("the snoozed alarm")
        check(again["summary"] == "響鬧 07:00（再響）" and again["body"] == "07:00 的響鬧延後了，現在再次響起。",
              "the snoozed alarm's notification: %r, %r" % (again["summary"], again["body"]))
        check(again["shown"] == [again["id"]], "notifications up: %r" % again["shown"])
        rig.end()


def case_notification_unanswered(binary):
    """The ring time (10 minutes) ends unanswered: the ringing notification is replaced by one that says so,
    without actions, and one line on the standard error output says the same."""
    with AlarmRig(binary) as rig:
        rig.bus.start_server()
        rig.start()
        notify = rig.ringing()
        rig.time.set("07:10:02")
        after = rig.bus.wait_for_call("Notify", 2)
        check(after["replaces_id"] == notify["id"] and after["shown"] == [notify["id"]],
              "not in the ringing one's place: %r" % after)
        check(after["body"] == "07:00 的響鬧響了10分鐘，無人回應。", "body %r" % after["body"])
        check(after["actions"] == [] and after["hints"]["urgency"] == {"byte": 1}, "actions or urgency: %r" % after)
        rig.audio.check_silent("the alarm sounds on after its ring time")
        output = rig.end()
        check("brontal: 07:00 的響鬧響了10分鐘，無人回應。" in output, "no line on the output: %r" % output)
        check(not rig.bus.calls("CloseNotification"), "the notice of the unanswered ring was closed")


def case_notification_closed_at_the_end(binary):
    """The clock ends while the alarm rings, by SIGTERM (with dunst showing the notification), by the menu's
    close and by the loss of the display (with the stand-in): the notification goes with it."""
    for how in ("SIGTERM", "Close1", "display"):
        with AlarmRig(binary) as rig:
            if how == "SIGTERM":
                rig.bus.start_dunst()
            else:
                rig.bus.start_server()
            rig.start()
            rig.wait_for_ring()
            if how == "SIGTERM":
                wait_for(lambda: rig.bus.run(["dunstctl", "count", "displayed"]).strip() == "1", timeout=20,
                         what="dunst to show the notification")
                rig.clock.signal(15)
            else:
                notify = rig.bus.wait_for_call("Notify")
                if how == "Close1":
                    rig.clock.choose(*MENU_KEYS["Close1"])
                else:
                    rig.desktop.processes[0].kill()  # Xvfb
            check(rig.clock.wait() == 0, "exit code is not 0 (%s)" % how)
            if how == "SIGTERM":
                wait_for(lambda: rig.bus.run(["dunstctl", "count", "displayed"]).strip() == "0", timeout=10,
                         what="dunst to take the notification away")
            else:
                closes = rig.bus.calls("CloseNotification")
                check([c["id"] for c in closes] == [notify["id"]], "closed at the end (%s): %r" % (how, closes))


def case_stop_on_the_clock_closes_the_notification(binary):
    """Stopping the ringing alarm with a click on the clock closes its notification; a stop action for it
    afterwards does no harm."""
    with AlarmRig(binary) as rig:
        rig.bus.start_server()
        rig.start()
        notify = rig.ringing()
        shoot(rig.desktop, "notify-ringing")
        rig.click_clock()
        closed = rig.bus.wait_for_call("CloseNotification")
        check(closed["id"] == notify["id"], "another notification was closed")
        rig.audio.check_silent("the alarm sounds on after the click")
        rig.bus.control("Invoke", "uint32:%d" % notify["id"], "string:snooze")
        rig.bus.control("Invoke", "uint32:%d" % notify["id"], "string:stop")
        rig.time.set("07:05:30")
        rig.audio.check_silent("a late snooze rang the alarm")
        check(len(rig.bus.calls("Notify")) == 1, "a notification after the alarm was stopped")
        rig.clock.window()  # still there


def case_notification_without_session_bus(binary):
    """With no session bus the alarm rings as before, and one line on the standard error output says that the
    notification could not be shown."""
    with AlarmRig(binary, bus_address="unix:path=/nonexistent/bus") as rig:
        rig.start()
        rig.wait_for_ring("the alarm of 7:00 without a bus")
        rig.click_clock()
        rig.audio.check_silent("the alarm sounds on after the click")
        output = rig.end()
        lines = [line for line in output.splitlines() if "通知無法顯示" in line]
        check(len(lines) == 1 and lines[0].startswith("brontal: ") and "07:00" in lines[0],
              "the lines about the notification: %r" % lines)


def case_notification_of_a_missed_alarm(binary):
    """A jump of the wall clock from before 7:00 to 7:06 (a suspend over the alarm): the alarm does not ring, and
    a notification without actions says that it was missed."""
    with AlarmRig(binary, start="06:59:50") as rig:
        rig.bus.start_server()
        rig.start()
        rig.time.set("07:06:00")
        notify = rig.bus.wait_for_call("Notify")
        check(notify["summary"] == "錯過了響鬧 07:00", "summary %r" % notify["summary"])
        check(notify["actions"] == [], "actions %r" % notify["actions"])
        check(not rig.bus.calls("GetCapabilities"), "capabilities asked for a notification without actions")
        rig.audio.check_silent("the missed alarm rang")
        rig.end()


def case_chime_keeps_quiet_hours_and_do_not_disturb(binary):
    """No chime in the quiet hours from 22 to 7, across midnight, nor while the notification server asks for quiet
    (its Inhibited property); the hour that ends them chimes, and the server is asked only for a chime that is due."""
    def chime_rig(start, *options):
        rig = AlarmRig(binary, start=start)
        chime = os.path.join(rig.clock.folder, "chime.wav")
        write_tone(chime, seconds=0.5)
        rig.clock.write_settings([("X", 20), ("Y", 20), ("Alam", 0), ("Jiho", 1), ("Jfile", chime),
                                  ("Jfrom", 22), ("Jto", 7)])
        rig.bus.start_server(*options)
        return rig.start()

    with chime_rig("21:59:57") as rig:
        rig.time.wait_past("22:00:00")
        rig.audio.check_silent("a chime at 22:00, in the quiet hours")
        rig.time.set("23:59:57")
        rig.time.wait_past("00:00:00")
        rig.audio.check_silent("a chime at midnight, in the quiet hours")
        check(not rig.bus.calls("Get"), "the server was asked in the quiet hours")
        rig.time.set("06:59:57")
        rig.wait_for_ring("the chime of 7:00, when the quiet hours end")
        check(rig.bus.calls("Get"), "the server was not asked whether to keep quiet")

    with chime_rig("08:59:57", "--inhibited") as rig:
        rig.bus.wait_for_call("Get")
        rig.audio.check_silent("a chime while the server asks for quiet")
        rig.bus.control("SetInhibited", "boolean:false")
        rig.time.set("09:59:57")
        rig.wait_for_ring("the chime of 10:00 once the server no longer asks for quiet")


def case_notification_in_dunst(binary):
    """Debian's dunst, on the test's display and bus, shows the alarm's notification and keeps it in its
    history once the alarm is stopped."""
    with AlarmRig(binary) as rig:
        rig.bus.start_dunst()
        rig.start()
        rig.wait_for_ring()
        wait_for(lambda: rig.bus.run(["dunstctl", "count", "displayed"]).strip() == "1", timeout=20,
                 what="dunst to show the notification")
        shoot(rig.desktop, "notify-dunst")
        rig.click_clock()

        def history():
            entries = json.loads(rig.bus.run(["dunstctl", "history"]))["data"][0]
            return [e for e in entries if e["appname"]["data"] == "Brontal"]
        shown = wait_for(history, timeout=20, what="the notification in dunst's history")[0]
        check(shown["summary"]["data"] == "響鬧 07:00", "summary %r" % shown["summary"]["data"])
        check(shown["body"]["data"] == "已到響鬧時間 07:00。", "body %r" % shown["body"]["data"])
        check(rig.bus.run(["dunstctl", "count", "displayed"]).strip() == "0", "the notification stayed")
        rig.audio.check_silent("the alarm sounds on after the click")
        check("通知無法顯示" not in rig.end(), "the notification failed")


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}



if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
