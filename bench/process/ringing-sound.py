"""Wakeups and CPU of the real clock while its alarm rings, against the same clock idle.

    ringing-sound.py BINARY [BINARY...]

Each program runs on a private Xvfb desktop with openbox (the end-to-end
tests' harness), its wall clock faked to 06:59 and its alarm at 07:00
playing a 60 s tone through SDL's disk audio driver, which paces itself as
a sound card would. Wakeups are the context switches of all the program's
threads (/proc/PID/task/*/status) over 10 s idle, then over 10 s from 1.5 s
into the ring; CPU is the threads' run time (/proc/PID/task/*/schedstat)
over the same times.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import alarm_e2e  # noqa: E402
from harness import Desktop  # noqa: E402


def switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as status:
                total += sum(int(line.split(":")[1]) for line in status if "ctxt_switches" in line)
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


def cpu_seconds(pid):
    """The CPU time of all the program's threads so far, in nanoseconds from the scheduler (schedstat)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def measure(pid, seconds=10):
    s, c = switches(pid), cpu_seconds(pid)
    time.sleep(seconds)
    return (switches(pid) - s) / seconds, (cpu_seconds(pid) - c) * 1000 / seconds


def run(binary):
    with Desktop() as desktop:
        alarm = alarm_e2e.AlarmClock(desktop, binary, "06:59:00")
        try:
            pid = alarm.clock.process.pid
            time.sleep(3)
            idle = measure(pid)
            alarm.wall.set("06:59:59")
            alarm.ringing()
            time.sleep(1.5)
            ringing = measure(pid)
        finally:
            alarm.close()
    print("%s: idle %.1f wakeups/s, %.2f ms CPU/s; ringing %.1f wakeups/s, %.2f ms CPU/s"
          % (binary, idle[0], idle[1], ringing[0], ringing[1]))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for program in sys.argv[1:]:
        run(os.path.abspath(program))
