#!/usr/bin/python3
"""A stand-in desktop notification server for the tests.

It owns org.freedesktop.Notifications on the bus given by --address, answers
GetCapabilities, Notify and CloseNotification as a notification server does,
and appends one JSON line for each call it receives to the --log file (what
was sent: app name, icon, summary, body, actions, hints with the urgency,
timeout, and the caller's unique name; the image's bytes in hex as "pixels";
"shown", the numbers of the notifications up once this one is). "ready"
goes to the log once the name is owned.

A test drives it through the interface org.brontal.TestServer of the same
object, /org/freedesktop/Notifications:
  Invoke(u id, s key)        emits ActionInvoked(id, key), as a click would
  Close(u id, u reason)      emits NotificationClosed(id, reason)
  Spoof(u id, s key, s dest) sends ActionInvoked(id, key) to dest from another
                             connection, which does not own the name

Options: --no-actions leaves "actions" out of the capabilities; --delay S
answers each Notify S seconds late; --fail answers each Notify with an error;
--mute never answers Notify; --inhibited gives the server the property
Inhibited (do not disturb), true, as some desktops' servers have it, which
the control SetInhibited(b) changes; without it the server has no such
property.
"""

import argparse
import os
import sys

import dbus
import dbus.bus
import dbus.lowlevel
import dbus.service

from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from standin import StandIn, serve  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
CONTROL = "org.brontal.TestServer"


def plain(value):
    """A D-Bus value as plain JSON: bytes as numbers, structures as lists."""
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        if isinstance(value, dbus.Array) and value.signature == "y":
            return len(value)  # image bytes: only their count matters
        return [plain(v) for v in value]
    if isinstance(value, dbus.Dictionary):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, dbus.Byte):
        return {"byte": int(value)}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (int, dbus.Int32, dbus.UInt32, dbus.Int64, dbus.UInt64)):
        return int(value)
    return str(value)


class Server(StandIn):
    def __init__(self, bus, options, log):
        super().__init__(bus, PATH, log)
        self.bus, self.options = bus, options
        self.next_id = 0
        self.open = set()
        self.spoofer = dbus.bus.BusConnection(options.address)

    @dbus.service.method(NAME, out_signature="as", sender_keyword="sender")
    def GetCapabilities(self, sender=None):
        self.record(call="GetCapabilities", sender=sender)
        caps = ["body", "icon-static", "persistence"]
        if not self.options.no_actions:
            caps.append("actions")
        return caps

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout,
               sender=None, reply=None, error=None):
        if replaces_id and replaces_id in self.open:
            number = int(replaces_id)
        else:
            self.next_id += 1
            number = self.next_id
        image = hints.get("image-data")
        self.record(call="Notify", sender=sender, app_name=str(app_name), replaces_id=int(replaces_id),
                    app_icon=str(app_icon), summary=str(summary), body=str(body),
                    actions=[str(a) for a in actions], hints=plain(hints), timeout=int(timeout),
                    id=number, pixels=bytes(image[6]).hex() if image else "",
                    shown=sorted(self.open | {number}) if not (self.options.mute or self.options.fail) else [])
        if self.options.mute:
            return
        if self.options.fail:
            error(dbus.exceptions.DBusException("the stand-in server refuses", name="org.brontal.Error.Refused"))
            return
        self.open.add(number)

        def answer():
            reply(dbus.UInt32(number))
            return False
        GLib.timeout_add(int(self.options.delay * 1000), answer)

    @dbus.service.method(NAME, in_signature="u", sender_keyword="sender")
    def CloseNotification(self, number, sender=None):
        self.record(call="CloseNotification", sender=sender, id=int(number))
        if number in self.open:
            self.open.discard(number)
            self.NotificationClosed(number, 3)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v", sender_keyword="sender")
    def Get(self, interface, prop, sender=None):
        self.record(call="Get", sender=sender, interface=str(interface), property=str(prop))
        if interface == NAME and prop == "Inhibited" and self.options.inhibited is not None:
            return dbus.Boolean(self.options.inhibited)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(CONTROL, in_signature="b")
    def SetInhibited(self, inhibited):
        self.options.inhibited = bool(inhibited)

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "brontal tests", "1", "1.2")

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, number, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, number, reason):
        pass

    @dbus.service.method(CONTROL, in_signature="us")
    def Invoke(self, number, key):
        self.ActionInvoked(number, key)

    @dbus.service.method(CONTROL, in_signature="uu")
    def Close(self, number, reason):
        self.open.discard(number)
        self.NotificationClosed(number, reason)

    @dbus.service.method(CONTROL, in_signature="uss")
    def Spoof(self, number, key, destination):
        signal = dbus.lowlevel.SignalMessage(PATH, NAME, "ActionInvoked")
        signal.append(dbus.UInt32(number), key, signature="us")
        signal.set_destination(destination)
        self.spoofer.send_message(signal)
        self.spoofer.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--no-actions", action="store_true")
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--fail", action="store_true")
    parser.add_argument("--mute", action="store_true")
    parser.add_argument("--inhibited", action="store_const", const=True, default=None)
    return serve(NAME, Server, parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
