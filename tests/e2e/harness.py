"""A private X desktop (Xvfb with openbox) and the clock program running on it.

Each test makes its own Desktop, so tests run side by side: Xvfb picks a free
display number itself (-displayfd). The clock runs from a copy of the binary
in a temporary folder, so its settings files land there.
"""

import ctypes
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback


class TestFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def wait_for(predicate, timeout=5.0, interval=0.02, what="condition"):
    """Polls predicate until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure("timed out waiting for " + what)
        time.sleep(interval)


def stop(process):
    """Ends a process of the test's: SIGTERM, and SIGKILL when it has not ended within 5 s."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")


def start_bus_daemon():
    """A bus daemon of the test's own, with the private bus configuration of
    tests/support: its address and its process number."""
    out = subprocess.run(["dbus-daemon", "--config-file=" + os.path.join(SUPPORT, "private-bus.conf"),
                          "--print-address=1", "--print-pid=1", "--fork"],
                         capture_output=True, text=True, timeout=30, check=True).stdout.split("\n")
    return out[0].strip(), int(out[1])


def logged_calls(log, name):
    """The calls named `name` that a stand-in service (tests/support/standin.py) logged, in their order."""
    try:
        with open(log, encoding="utf-8") as f:
            return [c for c in map(json.loads, filter(None, f.read().split("\n"))) if c["call"] == name]
    except FileNotFoundError:
        return []


class Screenshot:
    """The root window's pixels, from xwd."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, pixmap_depth = fields[0], fields[3]
        self.width, self.height = fields[4], fields[5]
        byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        self.masks = fields[14:17]
        ncolors = fields[19]
        if bits_per_pixel not in (16, 24, 32) or pixmap_depth not in (16, 24):
            raise TestFailure("unexpected screen format: %d bits, depth %d" % (bits_per_pixel, pixmap_depth))
        self.bytes_per_pixel = bits_per_pixel // 8
        self.order = "little" if byte_order == 0 else "big"
        start = header_size + 12 * ncolors
        self.pixels = data[start:start + self.bytes_per_line * self.height]

    @classmethod
    def from_rgb(cls, data, width, height):
        """From 8-bit red, green, blue bytes, row after row."""
        shot = cls.__new__(cls)
        shot.width, shot.height = width, height
        shot.bytes_per_pixel, shot.bytes_per_line, shot.order = 3, 3 * width, "big"
        shot.masks = (0xFF0000, 0x00FF00, 0x0000FF)
        shot.pixels = data
        return shot

    def pixel(self, x, y):
        """(red, green, blue) at a screen point, each widened to 8 bits."""
        at = y * self.bytes_per_line + self.bytes_per_pixel * x
        value = int.from_bytes(self.pixels[at:at + self.bytes_per_pixel], self.order)
        return tuple(_component(value, mask) for mask in self.masks)


def _component(value, mask):
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top


class Desktop:
    def __init__(self, width=1024, height=768, window_manager=True, depth=24, root="black"):
        self.width, self.height, self.depth = width, height, depth
        self.processes = []
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx%d" % (width, height, depth),
             "-nolisten", "tcp", "-ac", {"black": "-br", "white": "-wr"}[root], "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise TestFailure("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        self.home = tempfile.mkdtemp(prefix="brontal-home-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.env["HOME"] = self.home
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        if window_manager:
            openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.processes.append(openbox)
            try:
                wait_for(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                         check=False),
                         what="openbox")
                self.wait_until_windows_are_managed()
            except BaseException:
                self.close()  # no desktop left behind when it never came up
                raise

    def wait_until_windows_are_managed(self):
        """openbox names itself on the root window before it takes windows in,
        and a window mapped in between is never mapped at all. Probe windows
        are mapped until one gets its WM_STATE: from then on openbox manages
        what comes."""
        xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
        xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        for name in ("XMapWindow", "XDestroyWindow"):
            getattr(xlib, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XFlush.argtypes = xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        connection = xlib.XOpenDisplay(self.display.encode())
        if not connection:
            raise TestFailure("cannot connect to " + self.display)
        try:
            deadline = time.monotonic() + 10.0
            while True:
                probe = xlib.XCreateSimpleWindow(connection, xlib.XDefaultRootWindow(connection),
                                                 0, 0, 1, 1, 0, 0, 0)
                xlib.XMapWindow(connection, probe)
                xlib.XFlush(connection)
                try:
                    wait_for(lambda: "window state" in self.run(["xprop", "-id", str(probe), "WM_STATE"],
                                                                check=False),
                             timeout=0.3, what="openbox to manage windows")
                    return
                except TestFailure:
                    if time.monotonic() > deadline:
                        raise
                finally:
                    xlib.XDestroyWindow(connection, probe)
                    xlib.XFlush(connection)
        finally:
            xlib.XCloseDisplay(connection)

    def run(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0:
            raise TestFailure("%s failed: %s" % (" ".join(command), result.stderr.strip()))
        return result.stdout

    def split_into_monitors(self, *monitors):
        """Makes the one X screen several monitors, as RandR reports them:
        each (left, top, width, height), the first the primary."""
        for i, (left, top, width, height) in enumerate(monitors):
            self.run(["xrandr", "--setmonitor", "M%d" % i,
                      "%d/%dx%d/%d+%d+%d" % (width, width // 4, height, height // 4, left, top),
                      "screen" if i == 0 else "none"])

    def resize_screen(self, width, height):
        """Changes the resolution of the screen, as a user with a display panel would."""
        mode = "%dx%d" % (width, height)
        # Xvfb knows only its starting mode; a new one is made up as a monitor would report it.
        self.run(["xrandr", "--newmode", mode, "40", str(width), str(width + 40), str(width + 168),
                  str(width + 256), str(height), str(height + 1), str(height + 5), str(height + 28)])
        self.run(["xrandr", "--addmode", "screen", mode])
        self.run(["xrandr", "--output", "screen", "--mode", mode])

    def xdotool(self, *args):
        return self.run(["xdotool"] + [str(a) for a in args])

    def screenshot(self):
        if self.depth != 24:
            # xwd mislabels a shallow screen's pixels; ImageMagick gives plain 8-bit RGB.
            data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env,
                                  capture_output=True, timeout=20, check=True).stdout
            return Screenshot.from_rgb(data, self.width, self.height)
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True,
                              timeout=20, check=True).stdout
        return Screenshot(data)

    def save_png(self, path, crop=None):
        command = ["import", "-window", "root"]
        if crop:
            command += ["-crop", "%dx%d+%d+%d" % crop, "+repage"]
        self.run(command + [path])

    def settled_screenshot(self, left, top, width, height, what="the screen to settle"):
        """A screenshot once the rectangle shows the same pixels in two screenshots in a row."""
        def same_twice():
            first = self.screenshot()
            second = self.screenshot()
            area = [(x, y) for y in range(top, top + height) for x in range(left, left + width)]
            return second if all(first.pixel(*p) == second.pixel(*p) for p in area) else None
        return wait_for(same_twice, what=what)

    def wait_painted(self, window, what="the window drawn"):
        """Waits until the window shows more than one colour and the same pixels twice in a row:
        drawn, and done drawing."""
        def painted():
            left, top, width, height = self.geometry(window)
            shot = self.settled_screenshot(left, top, width, height, what=what)
            return len({shot.pixel(left + x, top + y) for y in range(0, height, 2) for x in range(0, width, 2)}) > 1
        wait_for(painted, what=what)

    def windows_of(self, pid):
        out = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
        return [int(w) for w in out.split()]

    def geometry(self, window):
        """(left, top, width, height) of a window on the screen."""
        values = {}
        for line in self.run(["xwininfo", "-id", str(window)]).splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def clicks_at(self, window, x, y):
        """Where a click at the point (x, y) of the window goes, by the input shapes (of the X shape
        extension) of the window and the windows around it, a window manager's frame: "window" when
        they all take it, "frame" when only the ones around it do, "through" when it passes them by."""
        xlib = ctypes.CDLL("libX11.so.6")
        xext = ctypes.CDLL("libXext.so.6")
        ulong, pointer = ctypes.c_ulong, ctypes.POINTER

        class Rectangle(ctypes.Structure):
            _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XFree.argtypes = [ctypes.c_void_p]
        xlib.XQueryTree.argtypes = [ctypes.c_void_p, ulong, pointer(ulong), pointer(ulong),
                                    pointer(pointer(ulong)), pointer(ctypes.c_uint)]
        xlib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ulong, ulong, ctypes.c_int, ctypes.c_int,
                                               pointer(ctypes.c_int), pointer(ctypes.c_int), pointer(ulong)]
        xext.XShapeGetRectangles.restype = pointer(Rectangle)
        xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ulong, ctypes.c_int,
                                             pointer(ctypes.c_int), pointer(ctypes.c_int)]
        shape_input = 2
        connection = xlib.XOpenDisplay(self.display.encode())
        if not connection:
            raise TestFailure("cannot connect to " + self.display)

        def holds(w):
            """Whether w's input shape holds the point, in w's own coordinates."""
            wx, wy, child = ctypes.c_int(0), ctypes.c_int(0), ulong(0)
            xlib.XTranslateCoordinates(connection, window, w, x, y, ctypes.byref(wx), ctypes.byref(wy),
                                       ctypes.byref(child))
            count, ordering = ctypes.c_int(0), ctypes.c_int(0)
            rectangles = xext.XShapeGetRectangles(connection, w, shape_input, ctypes.byref(count),
                                                  ctypes.byref(ordering))
            try:
                return any(r.x <= wx.value < r.x + r.width and r.y <= wy.value < r.y + r.height
                           for r in (rectangles[i] for i in range(count.value)))
            finally:
                if rectangles:
                    xlib.XFree(rectangles)
        try:
            chain, w = [], window
            while True:
                root, parent, children, n = ulong(0), ulong(0), pointer(ulong)(), ctypes.c_uint(0)
                if not xlib.XQueryTree(connection, w, ctypes.byref(root), ctypes.byref(parent),
                                       ctypes.byref(children), ctypes.byref(n)):
                    raise TestFailure("window %d went away" % window)
                if children:
                    xlib.XFree(children)
                chain.append(w)
                if parent.value in (0, root.value):
                    break
                w = parent.value
            taken = [holds(w) for w in chain]
        finally:
            xlib.XCloseDisplay(connection)
        if all(taken):
            return "window"
        return "frame" if taken[-1] else "through"

    def net_wm_state(self, window):
        out = self.run(["xprop", "-id", str(window), "_NET_WM_STATE"])
        _, _, atoms = out.partition("=")
        return {a.strip() for a in atoms.split(",") if a.strip()}

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def read_ini(path):
    """The (key, value) pairs of an INI file in their order, by section."""
    sections, current = {}, None
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f.read().splitlines():
            if line.startswith("[") and line.rstrip().endswith("]"):
                current = sections.setdefault(line.strip()[1:-1], [])
            elif "=" in line and current is not None:
                key, _, value = line.partition("=")
                current.append((key, value))
    return sections


RING = (0, 0, 255)  # the dial's blue ring


class Clock:
    """The clock program, run from its own copy in a temporary folder.

    As a context manager (with Clock(...).start() as clock:) it ends the
    program at the end of the block and removes the folder it made."""

    def __init__(self, desktop, binary, folder=None, settings=None, env=None, user=None, files=None):
        """files: the folder of the settings files when it is not the program's."""
        self.desktop = desktop
        self.owns_folder = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="brontal-e2e-")
        self.files = files or self.folder
        self.program = os.path.join(self.folder, "brontal")
        if not os.path.exists(self.program):
            shutil.copy2(binary, self.program)
        if settings is not None:
            self.write_settings(settings)
        self.env = dict(desktop.env)
        self.env.update(env or {})
        self.user = user
        self.process = None
        self.side = 140  # of the clock window, in screen pixels: 140 times its zoom

    @property
    def settings_path(self):
        return os.path.join(self.files, "Brontal.ini")

    @property
    def chara_path(self):
        return os.path.join(self.files, "Quivenly.ini")

    def write_settings(self, pairs):
        with open(self.settings_path, "w") as f:
            f.write("[Brontal]\n" + "".join("%s=%s\n" % kv for kv in pairs))

    def settings(self):
        return read_ini(self.settings_path).get("Brontal", [])

    def start(self, preload=None, args=(), zoom=1):
        """zoom: the zoom the clock comes up with, by its options or its settings."""
        self.side = 140 * zoom
        command = [self.program] + list(args)
        if self.user:
            command = ["setpriv", "--reuid=" + self.user, "--regid=nogroup", "--clear-groups", "--"] + command
        env = dict(self.env)
        if preload:
            env["LD_PRELOAD"] = preload
        self.process = subprocess.Popen(command, cwd=self.folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return self

    def window(self, timeout=10.0):
        """The clock window: the program's 140 x 140 window (larger by its zoom)."""
        def find():
            for w in self.desktop.windows_of(self.process.pid):
                try:
                    if self.desktop.geometry(w)[2:] == (self.side, self.side):
                        return w
                except TestFailure:
                    pass  # the window went away meanwhile
            return None
        return wait_for(find, timeout, what="the clock window")

    def boxes(self):
        """The program's windows other than the clock window."""
        found = []
        for w in self.desktop.windows_of(self.process.pid):
            try:
                if self.desktop.geometry(w)[2:] != (self.side, self.side):
                    found.append(w)
            except TestFailure:
                pass
        return found

    def other_windows(self, clock_window):
        return [w for w in self.desktop.windows_of(self.process.pid) if w != clock_window]

    def position(self):
        return self.desktop.geometry(self.window())[:2]

    def centre(self):
        x, y = self.position()
        return x + self.side // 2, y + self.side // 2

    def drawn(self):
        """Whether the clock's face is on the screen: the blue ring at the right of its middle row."""
        x, y = self.position()
        return self.desktop.screenshot().pixel(x + self.side * 135 // 140, y + self.side // 2) == RING

    def wait_drawn(self):
        wait_for(self.drawn, what="the clock drawn on the screen")

    def wait_menu_closed(self):
        """Waits until the program shows no window but the clock: a chosen or dismissed menu has gone."""
        wait_for(lambda: not self.other_windows(self.window()), what="the menu to close")

    def open_menu(self):
        """Right-click on the clock; returns once the menu has opened."""
        x, y = self.centre()
        window = self.window()
        before = set(self.desktop.windows_of(self.process.pid))
        self.desktop.xdotool("mousemove", x, y, "click", "3")
        wait_for(lambda: set(self.desktop.windows_of(self.process.pid)) - before, what="the menu")
        return window

    def choose(self, *keys):
        """Opens the menu and walks it with the keyboard."""
        self.open_menu()
        self.desktop.xdotool("key", "--delay", "40", *keys)

    def signal(self, number):
        os.kill(self.process.pid, number)

    def wait(self, timeout=10.0):
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure("the clock did not end")
        self.output = self.process.stdout.read().decode(errors="replace")
        return code

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def cleanup(self):
        self.stop()
        if self.owns_folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()


# Keys that choose each top-level item from a freshly opened menu.
MENU_KEYS = {
    "K1": ["Down", "Right"],
    "K2": ["Down"] * 2 + ["Return"],
    "K3": ["Down"] * 3 + ["Return"],
    "K4": ["Down"] * 4 + ["Return"],
    "K19": ["Down"] * 5 + ["Return"],
    "K21": ["Down"] * 6 + ["Return"],
    "K18": ["Down"] * 7 + ["Return"],
    "K20": ["Down"] * 8 + ["Return"],
    "Close1": ["Up", "Return"],
}

SIGNALS = {"SIGTERM": signal.SIGTERM, "SIGINT": signal.SIGINT, "SIGHUP": signal.SIGHUP}

SETTINGS_KEYS = ["Chara", "Top", "Bottom", "CharaTop", "Digital", "Date", "Fuyo", "X", "Y",
                 "Alam", "Jiho", "Houre", "Min", "Afile", "Jfile", "Random", "Time"]


def run_case(argv, cases, doc):
    """The command line of every e2e script: PROGRAM CASE runs one case and
    gives its exit status (0, 1 for a failure, or the case's own, such as 77
    for a skip); --list names the cases."""
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(cases))
        return 0
    if len(argv) != 3 or argv[2] not in cases:
        print(doc + "\ncases: " + ", ".join(cases), file=sys.stderr)
        return 2
    try:
        return cases[argv[2]](os.path.abspath(argv[1])) or 0
    except TestFailure as failure:
        traceback.print_exc()
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
