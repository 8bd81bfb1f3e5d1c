"""Presses the mouse and the keyboard on an X display through XTest, and
waits for the popups this brings: far quicker than an xdotool process each
time, so that thousands of openings of a menu take a few minutes.

Only libX11 and libXtst (through ctypes) are needed.
"""
import ctypes
import os
import select
import time

MAP_NOTIFY, UNMAP_NOTIFY, CREATE_NOTIFY = 19, 18, 16
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
# In XEvent (a union of 24 longs) the map, unmap and create events keep the
# window that changed after type, serial, send_event, display and the
# event's (or parent's) window; the map event's override_redirect follows.
_WINDOW_OFFSET = 40
_OVERRIDE_OFFSET = 48


class XPress:
    def __init__(self, display=None):
        x = ctypes.CDLL("libX11.so.6")
        t = ctypes.CDLL("libXtst.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.x, self.t = x, t
        name = (display or os.environ["DISPLAY"]).encode()
        self.dpy = x.XOpenDisplay(name)
        if not self.dpy:
            raise OSError("cannot open display " + name.decode())
        self.root = x.XDefaultRootWindow(self.dpy)
        x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.dpy, 0)
        self.fd = x.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(24 * 8)
        self.mapped = set()  # override-redirect windows on the screen now
        self.created = 0     # top-level windows created since the start
        self.keycodes = {}

    def move(self, x, y):
        self.t.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x.XFlush(self.dpy)

    def click(self, button):
        self.t.XTestFakeButtonEvent(self.dpy, button, 1, 0)
        self.t.XTestFakeButtonEvent(self.dpy, button, 0, 0)
        self.x.XFlush(self.dpy)

    def key(self, *names):
        for name in names:
            code = self.keycodes.get(name)
            if code is None:
                code = self.keycodes[name] = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(name.encode()))
            self.t.XTestFakeKeyEvent(self.dpy, code, 1, 0)
            self.t.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x.XFlush(self.dpy)

    def _read(self, timeout):
        """Reads the events that came, waiting up to timeout seconds for one."""
        if not self.x.XPending(self.dpy):
            select.select([self.fd], [], [], timeout)
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, self.event)
            raw = self.event.raw
            kind = int.from_bytes(raw[0:4], "little")
            window = int.from_bytes(raw[_WINDOW_OFFSET:_WINDOW_OFFSET + 8], "little")
            if kind == MAP_NOTIFY and int.from_bytes(raw[_OVERRIDE_OFFSET:_OVERRIDE_OFFSET + 4], "little"):
                self.mapped.add(window)
            elif kind == UNMAP_NOTIFY:
                self.mapped.discard(window)
            elif kind == CREATE_NOTIFY:
                self.created += 1

    def wait(self, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        while not predicate():
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("timed out waiting for " + what)
            self._read(left)

    def settle(self, seconds):
        """Reads events for this long, so the popups' state is current after it."""
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            self._read(left)
