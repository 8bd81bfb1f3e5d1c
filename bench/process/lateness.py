#!/usr/bin/env python3
"""How late each new frame reaches the screen after the second it shows began.

usage: lateness.py [--seconds S] [--warmup W] -- PROGRAM [ARGS...]

Starts a private Xvfb screen with openbox, runs PROGRAM on it (from a copy in
a temporary folder when it is a Brontal executable, so its settings stay
there), and listens to the X DAMAGE
extension on the root window: every drawing on the screen is reported with
the time it arrived here. Reports that come within 20 ms of each other are one
frame. A frame's lateness is the time of its first report past the last
boundary of the wall-clock second. After a warm-up of W seconds (default 5)
it collects S seconds (default 60) and prints the number of frames, the
median, the 90th and the 99th percentile and the largest lateness in
milliseconds. Every drawing counts, so the program must stay where it is:
a floating clock's moves would count as frames.

Needs python3, Xvfb, openbox and libXdamage (part of any X desktop).
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

DAMAGE_REPORT_RAW_RECTANGLES = 0
GROUP_SECONDS = 0.020


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def load_x():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    return x, damage


def start_desktop():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-ac", "-noreset"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("lateness: Xvfb did not start")
        number += chunk
    os.close(read_end)
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER"):
        env.pop(name, None)
    openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return display, env, [openbox, xvfb]


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--warmup", type=float, default=5)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    x, damage = load_x()
    display, env, processes = start_desktop()
    folder = tempfile.mkdtemp(prefix="brontal-lateness-")
    command = list(args.command)
    if os.path.basename(command[0]).startswith("brontal"):
        copy = os.path.join(folder, "brontal")
        shutil.copy2(command[0], copy)
        command[0] = copy
    try:
        dpy = x.XOpenDisplay(display.encode())
        if not dpy:
            sys.exit("lateness: cannot open " + display)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            sys.exit("lateness: the X server has no DAMAGE extension")
        damage.XDamageCreate(dpy, x.XDefaultRootWindow(dpy), DAMAGE_REPORT_RAW_RECTANGLES)
        x.XFlush(dpy)
        program = subprocess.Popen(command, cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = time.time()
        begin, end = start + args.warmup, start + args.warmup + args.seconds
        frames, last = [], 0.0
        fd = x.XConnectionNumber(dpy)
        event = XEvent()
        while time.time() < end:
            select.select([fd], [], [], 0.5)
            while x.XPending(dpy):
                x.XNextEvent(dpy, ctypes.byref(event))
                now = time.time()
                if event.type != event_base.value:  # DamageNotify
                    continue
                if now - last > GROUP_SECONDS and now >= begin:
                    frames.append(now)
                last = now
        program.terminate()
        program.wait(timeout=10)
    finally:
        for process in processes:
            process.terminate()
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)

    late = [(t - int(t)) * 1000.0 for t in frames]
    if not late:
        sys.exit("lateness: no frame in %g s" % args.seconds)
    print("%s: %d frames in %g s, lateness ms: median %.1f, p90 %.1f, p99 %.1f, max %.1f" %
          (os.path.basename(args.command[0]), len(late), args.seconds, percentile(late, 0.5),
           percentile(late, 0.9), percentile(late, 0.99), max(late)))


if __name__ == "__main__":
    main()
