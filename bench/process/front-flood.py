#!/usr/bin/env python3
"""What a flood of connections to the running clock's socket costs the clock.

usage: front-flood.py [--flooders N] [--seconds S] [--after A] [--runtime unset|private]
                      [--as USER] [--answers] PROGRAM

Starts a private Xvfb screen with openbox, runs a copy of PROGRAM in a temporary folder
(its settings stay there), finds the socket that the clock listens on for the
later starts (from /proc, wherever it lies), and lets N processes (default 6, flood.c)
connect to it and hang up in a loop for S seconds (default 10), as fast as
they can, or with --answers connect and wait for the answer (as a later start
does); --as runs them as another user (needs root). Meanwhile it watches
the clock's second: the companion file "Quivenly.ini", rewritten every
second, is looked at every 2 ms. It prints the longest gap between two
rewrites before, during and after the flood, the connections made, and the
clock's RssAnon before, at the end of the flood and A seconds after it
(default 10).

--runtime unset (the default) starts the clock without $XDG_RUNTIME_DIR;
private gives it a private one.

Needs python3, cc, Xvfb and openbox.
"""
import argparse
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lateness import start_desktop  # noqa: E402


def rss_anon(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("RssAnon:"):
                return int(line.split()[1])
    return 0


def listening_socket(pid):
    """The address of the Unix socket that the process listens on: a path,
    or an abstract name with a leading NUL."""
    inodes = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    with open("/proc/net/unix") as table:
        next(table)
        for line in table:
            fields = line.split()
            # Flags 00010000: accepting connections.
            if len(fields) >= 8 and fields[6] in inodes and int(fields[3], 16) & 0x10000:
                path = fields[7]
                return "\0" + path[1:] if path.startswith("@") else path
    return None


def flood(flooder, address, seconds, user, wait_answer, counter):
    if user is not None:
        entry = pwd.getpwnam(user)
        os.setgroups([])
        os.setresgid(entry.pw_gid, entry.pw_gid, entry.pw_gid)
        os.setresuid(entry.pw_uid, entry.pw_uid, entry.pw_uid)
    os.dup2(counter, 1)
    name = "@" + address[1:] if address.startswith("\0") else address
    os.execv(flooder, [flooder, name, "%d" % seconds, "1" if wait_answer else "0"])


def watch(path, until, gaps):
    """Looks at the file's modification time every 2 ms until then; adds the
    times of its changes to gaps."""
    last = None
    while time.time() < until:
        try:
            stamp = os.stat(path).st_mtime_ns
        except FileNotFoundError:
            stamp = None
        if stamp is not None and stamp != last:
            gaps.append(time.monotonic())
            last = stamp
        time.sleep(0.002)


def longest(changes):
    return max((b - a for a, b in zip(changes, changes[1:])), default=float("nan"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--flooders", type=int, default=6)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--after", type=float, default=10)
    parser.add_argument("--runtime", choices=("unset", "private"), default="unset")
    parser.add_argument("--as", dest="user")
    parser.add_argument("--answers", action="store_true")
    parser.add_argument("program")
    args = parser.parse_args()

    display, _, screen = start_desktop()
    folder = tempfile.mkdtemp(prefix="brontal-flood-")
    os.chmod(folder, 0o755)  # the flooders run from it, also as another user
    flooder = os.path.join(folder, "flood")
    subprocess.run(["cc", "-O2", "-o", flooder, os.path.join(os.path.dirname(os.path.abspath(__file__)), "flood.c")],
                   check=True)
    copy = os.path.join(folder, "brontal")
    shutil.copy2(args.program, copy)
    env = dict(os.environ, DISPLAY=display)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER", "XDG_RUNTIME_DIR"):
        env.pop(name, None)
    if args.runtime == "private":
        env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
    clock = subprocess.Popen([copy], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        companion = os.path.join(folder, "Quivenly.ini")
        deadline = time.time() + 20
        address = None
        while time.time() < deadline and (address is None or not os.path.exists(companion)):
            address = listening_socket(clock.pid)
            time.sleep(0.05)
        if address is None:
            sys.exit("front-flood: the clock listens on no socket")
        before_changes = []
        watch(companion, time.time() + 4, before_changes)
        rss_before = rss_anon(clock.pid)

        read_end, write_end = os.pipe()
        until = time.time() + args.seconds
        flooders = []
        for _ in range(args.flooders):
            pid = os.fork()
            if pid == 0:
                flood(flooder, address, args.seconds, args.user, args.answers, write_end)
            flooders.append(pid)
        os.close(write_end)
        during_changes = []
        watch(companion, until, during_changes)
        rss_end = rss_anon(clock.pid)
        for pid in flooders:
            os.waitpid(pid, 0)
        with os.fdopen(read_end) as counts:
            made = sum(int(line) for line in counts if line.strip())
        after_changes = []
        watch(companion, time.time() + args.after, after_changes)
        rss_after = rss_anon(clock.pid)

        where = repr(address) if address.startswith("\0") else address.replace(folder, "<folder>")
        print("socket %s; %d flooders%s for %g s: %d connections" %
              (where, args.flooders, " as " + args.user if args.user else "", args.seconds, made))
        print("longest gap between seconds: before %.2f s, during %.2f s, after %.2f s" %
              (longest(before_changes), longest(during_changes), longest(after_changes)))
        print("seconds seen during the flood: %d of %d" % (max(len(during_changes) - 1, 0), int(args.seconds)))
        print("RssAnon kB: before %d, end of flood %d, %g s after %d" % (rss_before, rss_end, args.after, rss_after))
    finally:
        clock.send_signal(signal.SIGTERM)
        try:
            clock.wait(timeout=10)
        except subprocess.TimeoutExpired:
            clock.kill()
        for process in screen:
            process.terminate()
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
