"""End-to-end tests of the alarm: stopping it, snoozing it, late and missed
alarms, the clock's own alarm sound and errors that say what failed.

    alarm_e2e.py BINARY CASE

The clock runs under libfaketime with its wall clock read from a file that
the test rewrites, so a test can jump the clock as a suspend would, and plays
through SDL's disk audio driver, whose output file grows while a sound plays
and stops growing once the device is closed.
"""

import array
import calendar
import math
import os
import subprocess
import sys
import threading
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from clock_e2e import FAKETIME, FAKETIME_ONLY_THE_CLOCK, drag_clock, shoot, write_tone  # noqa: E402
from harness import run_case, Clock, Desktop, check, wait_for  # noqa: E402

DAY = "2024-03-01 "
# The menu's keys while a sound plays: its two commands and a line stand above the rest.
# Snooze opens its submenu of lengths, the setting's first.
SOUND_MENU_KEYS = {"StopSound": ["Down", "Return"], "Snooze": ["Down", "Down", "Right", "Return"],
                   "K21": ["Down"] * 8 + ["Return"]}


class FakeWall:
    """The wall clock of the program: an offset from the real time, in a file libfaketime reads on every call."""

    def __init__(self, folder, start):
        self.path = os.path.join(folder, "faketime.rc")
        self.set(start)

    def set(self, when):
        """Sets the wall clock to when ("HH:MM:SS" of DAY, UTC); it runs on from there."""
        target = calendar.timegm(time.strptime(DAY + when, "%Y-%m-%d %H:%M:%S"))
        self.offset = target - time.time()
        with open(self.path + ".new", "w") as f:
            f.write("%+.3f\n" % self.offset)
        os.replace(self.path + ".new", self.path)

    def now(self):
        """Seconds of the program's wall clock since the start of DAY."""
        return time.time() + self.offset - calendar.timegm(time.strptime(DAY + "00:00:00", "%Y-%m-%d %H:%M:%S"))

    def env(self):
        return {"TZ": "UTC", "FAKETIME_TIMESTAMP_FILE": self.path, "FAKETIME_NO_CACHE": "1",
                **FAKETIME_ONLY_THE_CLOCK}


class Audio:
    """The disk audio driver's output file: made anew each time the device opens."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "audio.raw")

    def size(self):
        try:
            return os.path.getsize(self.path)
        except FileNotFoundError:
            return 0

    def bytes(self):
        try:
            with open(self.path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def sounding(self):
        return any(self.bytes())

    def wait_for_sound(self, what, timeout=10.0):
        wait_for(self.sounding, timeout=timeout, what=what)

    def wait_until_still(self, what):
        """Waits until the file stops growing: the device has been closed. The driver writes through a
        buffer that its close flushes, and a ringing alarm's device takes up to 0.3 s to close."""
        sizes = []

        def still():
            sizes.append(self.size())
            time.sleep(0.5)  # still for longer than the device takes to close
            return self.size() == sizes[-1]
        wait_for(still, timeout=10.0, what=what)
        return self.size()

    def wait_past_first_second(self, what):
        """Waits until the device has played 1.2 s of the ring (the test tones
        are 16-bit mono at 22050 Hz): a click in the ring's first second does
        not stop it."""
        wait_for(lambda: self.size() >= int(1.2 * 22050 * 2), timeout=10.0, what=what)

    def check_growing(self, what):
        before = self.size()
        wait_for(lambda: self.size() > before, timeout=5.0, what=what)


class Output:
    """Collects the clock's standard output and error while it runs."""

    def __init__(self, process):
        self.lines = []
        self.thread = threading.Thread(target=self._read, args=(process.stdout,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for line in iter(stream.readline, b""):
            self.lines.append(line.decode(errors="replace").rstrip("\n"))

    def having(self, text, count=1):
        return sum(text in line for line in self.lines) >= count

    def wait_for(self, text, count=1, timeout=10.0):
        wait_for(lambda: self.having(text, count), timeout=timeout,
                 what="%r on the standard error output (%s)" % (text, self.lines))


class AlarmClock:
    """A clock with the alarm at 7:00 on the faked wall clock, started at `start`.
    prepare(folder) returns the alarm's file, by default a tone longer than any test waits."""

    def __init__(self, desktop, binary, start, prepare=None, settings=()):
        self.desktop = desktop
        self.clock = Clock(desktop, binary)
        try:
            self._start(start, prepare, settings)
        except BaseException:
            self.clock.cleanup()  # no clock left running when it never came up
            raise

    def _start(self, start, prepare, settings):
        folder = self.clock.folder
        if prepare is None:
            alarm_file = os.path.join(folder, "alarm.wav")
            write_tone(alarm_file, seconds=60)
        else:
            alarm_file = prepare(folder)
        self.alarm_file = alarm_file
        self.wall = FakeWall(folder, start)
        self.audio = Audio(folder)
        # The clock stays clear of the dialog and the boxes in the middle of the screen.
        values = dict([("X", 20), ("Y", 20), ("Alam", 1), ("Houre", 7), ("Min", 0), ("Afile", alarm_file),
                       ("Time", 6)])
        values.update((key, str(value).format(alarm=alarm_file)) for key, value in settings)
        self.clock.write_settings(list(values.items()))
        self.clock.env.update({**self.wall.env(), "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.audio.path})
        self.clock.start(preload=FAKETIME)
        self.output = Output(self.clock.process)
        self.window = self.clock.window()

    def ringing(self):
        self.audio.wait_for_sound("the alarm of 7:00")
        self.audio.check_growing("the alarm to go on ringing")
        self.audio.wait_past_first_second("the ring's first second")

    def check_stopped(self, how):
        stopped = self.audio.wait_until_still("the alarm to stop by " + how)
        check(stopped < 60 * 22050 * 2 // 4, "the alarm played on after " + how)
        # Nothing more is handed to the device, also a while later.
        time.sleep(0.5)  # a while in which no sound may come
        check(self.audio.size() == stopped, "the alarm sounded again after " + how)

    def close(self):
        self.clock.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def alarm_case(start, **options):
    """Runs the decorated body with a desktop and a clock started at start."""
    def wrap(body):
        def run(binary):
            check(os.path.exists(FAKETIME), "libfaketime is missing")
            with Desktop() as desktop:
                with AlarmClock(desktop, binary, start, **options) as alarm:
                    body(desktop, alarm)
        run.__doc__ = body.__doc__
        return run
    return wrap


@alarm_case("06:59:58")
def case_stop_by_click(desktop, alarm):
    """A left click on the ringing clock stops the alarm and leaves the clock where it was."""
    alarm.ringing()
    place = alarm.clock.position()
    x, y = alarm.clock.centre()
    desktop.xdotool("mousemove", x, y, "click", "1")
    alarm.check_stopped("a click")
    check(alarm.clock.position() == place, "the click moved the clock")
    check(alarm.clock.process.poll() is None, "the clock ended")


@alarm_case("06:59:58")
def case_first_second_grace(desktop, alarm):
    """A click in the ring's first second, meant for something else, lets it ring on; one after it stops it."""
    alarm.audio.wait_for_sound("the alarm of 7:00")
    x, y = alarm.clock.centre()
    desktop.xdotool("mousemove", x, y, "click", "1")
    played = alarm.audio.size()
    if played >= int(0.8 * 22050 * 2):
        print("the click came %.1f s into the ring: too late to show the first second" % (played / 44100),
              file=sys.stderr)
        return 77
    alarm.audio.check_growing("the alarm to ring on after a click in its first second")
    alarm.audio.wait_past_first_second("the ring's first second")
    desktop.xdotool("mousemove", x, y, "click", "1")
    alarm.check_stopped("a click after the first second")


@alarm_case("06:59:58")
def case_stop_by_menu(desktop, alarm):
    """While the alarm rings the menu starts with stop and snooze; stop stops it."""
    alarm.ringing()
    window = alarm.clock.open_menu()
    desktop.wait_painted(alarm.clock.other_windows(window)[0], what="the menu drawn")
    shoot(desktop, "alarm-menu-while-ringing", (420, 420, 0, 0))
    desktop.xdotool("key", "--delay", "40", *SOUND_MENU_KEYS["StopSound"])
    alarm.check_stopped("the menu's stop")


@alarm_case("06:59:58")
def case_stop_by_dialog(desktop, alarm):
    """Unticking the alarm in the dialog and pressing OK stops the ringing alarm."""
    alarm.ringing()
    alarm.clock.choose(*SOUND_MENU_KEYS["K21"])
    dialog = wait_for(alarm.clock.boxes, what="the dialog")[0]
    check(desktop.run(["xdotool", "getwindowname", str(dialog)]) == "響鬧設定      \n", "not the dialog")
    desktop.xdotool("windowactivate", "--sync", dialog)
    wait_for(lambda: desktop.run(["xdotool", "getwindowfocus"]).strip() == str(dialog),
             what="the dialog to have the focus")
    alarm.audio.check_growing("the alarm to ring on behind the dialog")
    # CheckBox1 has the focus; unticked, both groups are hidden and OK comes next.
    desktop.xdotool("key", "--delay", "40", "space", "Tab", "space")
    wait_for(lambda: not alarm.clock.boxes(), what="the dialog to close")
    alarm.check_stopped("the dialog's switch")


@alarm_case("06:59:58")
def case_snooze(desktop, alarm):
    """Snooze stops the alarm and rings it again five minutes later."""
    alarm.ringing()
    before = alarm.wall.now()
    alarm.clock.choose(*SOUND_MENU_KEYS["Snooze"])
    alarm.check_stopped("the snooze")
    after = alarm.wall.now()
    stopped = alarm.audio.size()
    # Two seconds before the five minutes are over, from the earliest the snooze can have been.
    due = int(before) + 300
    alarm.wall.set(time.strftime("%H:%M:%S", time.gmtime(due - 2)))
    wait_for(lambda: alarm.audio.size() != stopped, timeout=15.0, what="the snoozed alarm")
    rang = alarm.wall.now()
    check(int(before) + 300 <= rang + 0.5 and rang <= after + 300 + 3,
          "the snoozed alarm rang %.1f s after the snooze" % (rang - before))
    alarm.ringing()


@alarm_case("06:59:50")
def case_late_after_a_jump(desktop, alarm):
    """The wall clock jumps from 6:59:50 to 7:03:00, as over a suspend: the alarm rings, late."""
    wait_for(lambda: alarm.wall.now() >= 6 * 3600 + 59 * 60 + 51, what="the clock to run")
    check(not alarm.audio.sounding(), "the alarm rang early")
    alarm.wall.set("07:03:00")
    alarm.ringing()
    check(not alarm.output.having("錯過"), "a late alarm was reported missed")


@alarm_case("06:59:50")
def case_missed_after_a_jump(desktop, alarm):
    """The wall clock jumps from 6:59:50 to 7:10:00: the alarm does not ring, and the miss is reported."""
    wait_for(lambda: alarm.wall.now() >= 6 * 3600 + 59 * 60 + 51, what="the clock to run")
    alarm.wall.set("07:10:00")
    alarm.output.wait_for("07:00 的響鬧已錯過")
    check(not os.path.exists(alarm.audio.path), "the missed alarm sounded")
    check(alarm.clock.process.poll() is None, "the clock ended")


def alarm_tone(binary):
    """The bytes of the clock's own alarm sound, as the device plays them (22050 Hz, 16-bit mono)."""
    tool = os.path.join(os.environ.get("BRONTAL_BUILD_DIR", os.path.dirname(os.path.dirname(binary))),
                        "tools", "alarm-tone")
    path = os.path.join(os.path.dirname(binary), "tone.wav")
    subprocess.run([tool, path], check=True)
    with open(path, "rb") as f:
        return f.read()[44:]


def case_no_sound_file(binary):
    """An alarm without a sound file rings with the clock's own sound; one whose file is no WAV
    does too, and its error names the alarm and the file."""
    tone = alarm_tone(binary)
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    for name, make in (("none", lambda folder: ""), ("no WAV", lambda folder: write_text(folder, "alarm.wav"))):
        with Desktop() as desktop:
            with AlarmClock(desktop, binary, "06:59:58", prepare=make) as alarm:
                alarm_file = alarm.alarm_file
                # The first second of it, byte for byte, then all of it.
                wait_for(lambda: alarm.audio.bytes().find(tone[:44100]) >= 0, timeout=15.0,
                         what="the clock's own alarm sound (file: %s)" % name)
                wait_for(lambda: alarm.audio.bytes().find(tone) >= 0, timeout=15.0,
                         what="the whole of the clock's own alarm sound")
                if alarm_file:
                    alarm.output.wait_for("響鬧的聲音檔「%s」無法播放，改播內建的響鬧聲：" % alarm_file)
                    box = wait_for(alarm.clock.boxes, what="the error box")[0]
                    check(desktop.run(["xdotool", "getwindowname", str(box)]).strip() == "Brontal", "no error box")
                    shoot(desktop, "alarm-no-wav-box")


def write_text(folder, name):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("this is no wave file\n")
    return path


@alarm_case("06:59:58")
def case_drag_while_ringing(desktop, alarm):
    """A drag of the ringing clock drags it and does not stop the alarm."""
    alarm.ringing()
    drag_clock(desktop, alarm.clock, (40, 30))
    alarm.audio.check_growing("the alarm to ring on after the drag")


def case_repeated_error_one_box(binary):
    """A chime file that fails every hour: one box waits for a user who is away, a line for each hour."""
    check(os.path.exists(FAKETIME), "libfaketime is missing")
    with Desktop() as desktop:
        with AlarmClock(desktop, binary, "06:59:58", prepare=lambda folder: write_text(folder, "chime.wav"),
                        settings=[("Alam", 0), ("Jiho", 1), ("Jfile", "{alarm}")]) as alarm:
            alarm_file = alarm.alarm_file
            bad = alarm_file
            text = "報時的聲音檔「%s」無法播放：" % bad
            alarm.output.wait_for(text)
            wait_for(alarm.clock.boxes, what="the error box")
            alarm.wall.set("07:59:58")
            alarm.output.wait_for(text, count=2)
            alarm.wall.set("08:59:58")
            alarm.output.wait_for(text, count=3)
            check(len(alarm.clock.boxes()) == 1, "%d boxes for one error" % len(alarm.clock.boxes()))


def short_tone(folder):
    """An alarm sound of 0.4 s, in the device's own format (22050 Hz, 16-bit mono), so it is played byte for byte."""
    path = os.path.join(folder, "alarm.wav")
    write_tone(path, seconds=0.4)
    return path


def samples_of(data):
    values = array.array("h")
    values.frombytes(data[:len(data) // 2 * 2])
    return values


def tone_samples(path):
    with wave.open(path, "rb") as w:
        return samples_of(w.readframes(w.getnframes()))


def played_samples(audio, count):
    """The first count samples of sound in the output, from the first that is not silence; waits for them."""
    def enough():
        values = samples_of(audio.bytes())
        start = next((i for i, v in enumerate(values) if v != 0), None)
        return None if start is None or len(values) - start < count else values[start:start + count]
    return wait_for(enough, timeout=20.0, what="%d samples of the alarm" % count)


@alarm_case("06:59:58", prepare=short_tone)
def case_repeats_until_the_ring_time(desktop, alarm):
    """The alarm's 0.4 s sound repeats without a gap far past its own length, and stops when the ring time is over."""
    sound = tone_samples(alarm.alarm_file).tobytes()
    wait_for(lambda: alarm.audio.bytes().find(sound * 4) >= 0, timeout=15.0,
             what="the sound four times over without a gap")
    alarm.audio.check_growing("the alarm to go on ringing")
    alarm.wall.set("07:10:01")  # the default ring time of 10 minutes is over
    alarm.check_stopped("the ring time's end")


@alarm_case("06:59:58", prepare=short_tone, settings=[("Avol", 50)])
def case_volume_from_the_settings(desktop, alarm):
    """With Avol=50 the alarm's samples are the file's at half their amplitude, over and over."""
    tone = tone_samples(alarm.alarm_file)
    played = played_samples(alarm.audio, 2 * len(tone))
    expected = [v // 2 for v in tone] * 2
    check(list(played) == expected, "not the sound at half its amplitude: peak %d of %d"
          % (max(abs(v) for v in played), max(abs(v) for v in tone)))


@alarm_case("06:59:58", prepare=short_tone, settings=[("Afade", 2)])
def case_fade_in_from_the_settings(desktop, alarm):
    """With Afade=2 the alarm rises from 40 dB under its volume to it in 2 s, linear in dB, read from the samples."""
    rate, window = 22050, 441  # windows of 20 ms
    top = max(abs(v) for v in tone_samples(alarm.alarm_file))
    played = played_samples(alarm.audio, 3 * rate)
    levels = [20 * math.log10(max(1, max(abs(v) for v in played[at:at + window])) / top)
              for at in range(0, len(played) - window + 1, window)]
    check(abs(levels[0] + 40) < 1.5, "the fade starts at %.1f dB" % levels[0])
    for i, level in enumerate(levels[:100]):
        expected = -40 + 40 * ((i + 1) * window - 1) / (2 * rate)
        check(abs(level - expected) < 2.0, "%.1f dB at %d ms, not %.1f" % (level, i * 20, expected))
    check(all(abs(level) < 0.1 for level in levels[101:]), "the volume not held after the fade")


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}



if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
