#!/usr/bin/env python3
"""What the ringing clock costs against the same clock idle.

usage: ringing.py [--seconds S] [--exe FILE] [--zoom N] [BUILD_DIR]

Starts a private Xvfb screen with openbox and Brontal (a copy in a temporary
folder, so its settings stay there) with its alarm at the next whole minute
that leaves S seconds (default 20) of idle clock before it, the clock's own
alarm sound and SDL's dummy audio driver. It measures S seconds of the idle
clock before the ring, and S seconds of the ringing clock from 7 s after the
ring began, when the clock's own sound (5 s) is over and the device closed,
so that what remains is the ringing look: the program's CPU and the X
server's in milliseconds a minute, and the program's wakeups a second (the
voluntary context switches of all its threads, from /proc). While it rings
it also listens to the X DAMAGE extension and gives the lateness of the
first drawing after each wall-clock second (the new second's frame) past
that second's start: median, 90th and 99th percentile and the largest.

Needs python3, Xvfb, openbox and libXdamage (as lateness.py).
"""
import argparse
import ctypes
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lateness import XEvent, load_x, percentile, start_desktop, DAMAGE_REPORT_RAW_RECTANGLES  # noqa: E402

def cpu_ms(pid):
    """Run time of all threads of the process so far, in milliseconds (schedstat, in nanoseconds)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e6


def wakeups(pid):
    """Voluntary context switches of each thread of the process so far, by the thread's name."""
    counts = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            name = fields["Name"].strip()
            counts[name] = counts.get(name, 0) + int(fields["voluntary_ctxt_switches"])
        except FileNotFoundError:
            pass
    return counts


def sample(pids):
    return {name: (cpu_ms(pid), wakeups(pid)) for name, pid in pids.items()}


def rates(before, after, seconds):
    """CPU ms a minute, wakeups a second in all and by thread."""
    figures = {}
    for name in before:
        threads = {thread: (count - before[name][1].get(thread, 0)) / seconds
                   for thread, count in after[name][1].items()}
        figures[name] = ((after[name][0] - before[name][0]) * 60.0 / seconds, sum(threads.values()), threads)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--exe")
    parser.add_argument("--zoom", type=int, default=1)
    args = parser.parse_args()
    exe = args.exe or os.path.join(args.build, "ui", "brontal")

    x, damage = load_x()
    display, env, processes = start_desktop()
    xvfb_pid = processes[-1].pid
    folder = tempfile.mkdtemp(prefix="brontal-ringing-")
    try:
        program = os.path.join(folder, "brontal")
        shutil.copy2(exe, program)
        ring_at = (int(time.time() + args.seconds + 8) // 60 + 1) * 60
        hour, minute = time.gmtime(ring_at).tm_hour, time.gmtime(ring_at).tm_min
        with open(os.path.join(folder, "Brontal.ini"), "w") as f:
            f.write("[Brontal]\nX=100\nY=100\nAlam=1\nHoure=%d\nMin=%d\nZoom=%d\n" % (hour, minute, args.zoom))
        clock = subprocess.Popen([program], cwd=folder, env=dict(env, TZ="UTC", SDL_AUDIODRIVER="dummy"),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pids = {"brontal": clock.pid, "Xorg": xvfb_pid}

        time.sleep(ring_at - args.seconds - 1 - time.time())
        before = sample(pids)
        time.sleep(args.seconds)
        idle = rates(before, sample(pids), args.seconds)

        dpy = x.XOpenDisplay(display.encode())
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            sys.exit("ringing: the X server has no DAMAGE extension")
        damage.XDamageCreate(dpy, x.XDefaultRootWindow(dpy), DAMAGE_REPORT_RAW_RECTANGLES)
        x.XFlush(dpy)
        begin = ring_at + 7
        time.sleep(max(0.0, begin - 0.3 - time.time()))
        while x.XPending(dpy):  # what came before the measured part
            x.XNextEvent(dpy, ctypes.byref(XEvent()))
        time.sleep(max(0.0, begin - time.time()))
        before = sample(pids)
        end = begin + args.seconds
        firsts, drawings, event = {}, 0, XEvent()
        fd = x.XConnectionNumber(dpy)
        while time.time() < end:
            select.select([fd], [], [], 0.2)
            while x.XPending(dpy):
                x.XNextEvent(dpy, ctypes.byref(event))
                now = time.time()
                if event.type == event_base.value and begin <= now < end:
                    drawings += 1
                    firsts.setdefault(int(now), now)
        ringing = rates(before, sample(pids), args.seconds)
        clock.terminate()
        clock.wait(timeout=10)
    finally:
        for process in processes:
            process.terminate()
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)

    for name, figures in (("idle", idle), ("ringing", ringing)):
        print("%-8s brontal CPU %6.1f ms/min, %5.1f wakeups/s (%s); X server CPU %6.1f ms/min" %
              (name, figures["brontal"][0], figures["brontal"][1],
               ", ".join("%s %.1f" % item for item in sorted(figures["brontal"][2].items()) if item[1] > 0),
               figures["Xorg"][0]))
    late = [(t - int(t)) * 1000.0 for t in firsts.values()]
    if os.environ.get("RINGING_ALL"):
        print(sorted(round(v, 1) for v in late))
    if late:
        print("ringing: %d seconds, %d drawings; lateness of each second's first drawing, ms: median %.1f, "
              "p90 %.1f, p99 %.1f, max %.1f" % (len(late), drawings, percentile(late, 0.5), percentile(late, 0.9),
                                               percentile(late, 0.99), max(late)))


if __name__ == "__main__":
    main()
