#!/usr/bin/python3
"""A stand-in logind for the tests: the one method of it that the clock uses.

It owns org.freedesktop.login1 on the bus given by --address and answers
org.freedesktop.login1.Manager.Inhibit(what, who, why, mode) as logind does,
with a file descriptor: the writing end of a pipe whose reading end it
watches, so that it sees the lock released when the caller closes its end
(the pipe hangs up). One JSON line goes to the --log file for each call
("Inhibit", with what, who, why, mode, the caller and the lock's number) and
for each lock released ("Released", with the number); "ready" once the name
is owned.

Options: --delay S answers each Inhibit S seconds late; --fail answers it
with logind's error for a caller that may not inhibit.
"""

import argparse
import os
import sys

import dbus
import dbus.service

from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from standin import StandIn, serve  # noqa: E402

NAME = "org.freedesktop.login1"
PATH = "/org/freedesktop/login1"
MANAGER = "org.freedesktop.login1.Manager"


class Manager(StandIn):
    def __init__(self, bus, options, log):
        super().__init__(bus, PATH, log)
        self.options = options
        self.locks = 0

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def Inhibit(self, what, who, why, mode, sender=None, reply=None, error=None):
        self.locks += 1
        number = self.locks
        self.record(call="Inhibit", what=str(what), who=str(who), why=str(why), mode=str(mode), sender=str(sender),
                    lock=number)

        def answer():
            if self.options.fail:
                error(dbus.exceptions.DBusException("Permission denied",
                                                    name="org.freedesktop.DBus.Error.AccessDenied"))
                return False
            watched, given = os.pipe()

            def released(fd, condition):
                self.record(call="Released", lock=number)
                os.close(fd)
                return False
            GLib.io_add_watch(watched, GLib.PRIORITY_DEFAULT, GLib.IO_HUP | GLib.IO_ERR, released)
            reply(dbus.types.UnixFd(given))  # the message holds a copy of its own
            os.close(given)
            return False
        GLib.timeout_add(int(self.options.delay * 1000), answer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--fail", action="store_true")
    return serve(NAME, Manager, parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
