#!/usr/bin/env python3
"""Waits for the first frame of a program's window on the X screen.

usage: first-frame.py INSTANCE [TIMEOUT_SECONDS]

Connects to $DISPLAY, prints "ready" and then polls about every millisecond
for a viewable window whose WM_CLASS instance is INSTANCE. Once it is mapped,
it reads the window's rectangle back from the root window (what is really on
the screen, decorations and other windows excluded) and counts the pixels that
differ from the most common colour. A window that the program has not drawn
yet shows one colour (its background, or the black root under it), so the
first poll in which at least 0.5 % of the pixels differ counts as the first
frame. It prints "frame EPOCH_SECONDS WINDOW_ID" with the time of that poll, or
"timeout". The same test is applied to every program, so the times compare.

Talks to libX11 through ctypes, so it needs nothing beyond python3 and libX11.
"""
import ctypes
import ctypes.util
import sys
import time
from collections import Counter

Window = ctypes.c_ulong


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", Window),
        ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)

x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = Window
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                         ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x.XGetClassHint.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XClassHint)]
x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(Window)]
x.XGetImage.restype = ctypes.POINTER(XImage)
x.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

# A window may vanish between two requests; ignore the errors that follow.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x.XSetErrorHandler(ERROR_HANDLER)


def children(display, window):
    root, parent = Window(), Window()
    kids = ctypes.POINTER(Window)()
    count = ctypes.c_uint()
    if not x.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                        ctypes.byref(kids), ctypes.byref(count)):
        return []
    found = [kids[i] for i in range(count.value)]
    if kids:
        x.XFree(kids)
    return found


def instance_of(display, window):
    hint = XClassHint()
    if not x.XGetClassHint(display, window, ctypes.byref(hint)):
        return None
    name = ctypes.string_at(hint.res_name).decode(errors="replace") if hint.res_name else None
    for text in (hint.res_name, hint.res_class):
        if text:
            x.XFree(text)
    return name


def attributes(display, window):
    attrs = XWindowAttributes()
    if not x.XGetWindowAttributes(display, window, ctypes.byref(attrs)):
        return None
    return attrs


def find_window(display, root, instance):
    # Client windows sit at most a few levels below the root (a window
    # manager's frame, sometimes a second container).
    level = [root]
    for _ in range(4):
        below = []
        for window in level:
            for child in children(display, window):
                if instance_of(display, child) == instance:
                    attrs = attributes(display, child)
                    if attrs and attrs.map_state == IS_VIEWABLE and attrs.width > 1 and attrs.height > 1:
                        return child
                below.append(child)
        level = below
    return None


def drawn(display, root, window, screen_w, screen_h):
    """True once drawn, False while not yet, None when the window is gone."""
    attrs = attributes(display, window)
    if not attrs:
        return None
    if attrs.map_state != IS_VIEWABLE:
        return False
    rx, ry = ctypes.c_int(), ctypes.c_int()
    child = Window()
    x.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(rx), ctypes.byref(ry),
                            ctypes.byref(child))
    left, top = max(rx.value, 0), max(ry.value, 0)
    right = min(rx.value + attrs.width, screen_w)
    bottom = min(ry.value + attrs.height, screen_h)
    if right <= left or bottom <= top:
        return False
    image = x.XGetImage(display, root, left, top, right - left, bottom - top, ALL_PLANES, Z_PIXMAP)
    if not image:
        return False
    try:
        img = image.contents
        if img.bits_per_pixel != 32:
            raise SystemExit("first-frame.py: needs a 24-bit screen (32 bits per pixel)")
        raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        pixels = memoryview(raw).cast("I")
        per_line = img.bytes_per_line // 4
        counts = Counter()
        for row in range(img.height):
            counts.update(pixels[row * per_line: row * per_line + img.width])
        total = img.width * img.height
        others = total - counts.most_common(1)[0][1]
        return others >= max(20, total // 200)
    finally:
        x.XDestroyImage(image)


def main():
    instance = sys.argv[1]
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("first-frame.py: cannot open the display")
    root = x.XDefaultRootWindow(display)
    screen_w, screen_h = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)
    print("ready", flush=True)
    # Start the clock only now: the caller starts the program after "ready".
    deadline = time.time() + timeout
    window = None
    while time.time() < deadline:
        if window is None:
            window = find_window(display, root, instance)
        if window is not None:
            state = drawn(display, root, window, screen_w, screen_h)
            if state is None:
                window = None  # destroyed: look again
            elif state:
                print(f"frame {time.time():.6f} {window}", flush=True)
                break
        time.sleep(0.001)
    else:
        print("timeout", flush=True)
    x.XCloseDisplay(display)


if __name__ == "__main__":
    main()
