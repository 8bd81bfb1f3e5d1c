"""What the tests' stand-in D-Bus services share: a service object that
writes one JSON line for each call it gets, and the loop that owns its name
on the bus given and serves until the bus goes away."""

import json

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


class StandIn(dbus.service.Object):
    """A service at `path` on the bus, logging what it is asked to `log`."""

    def __init__(self, bus, path, log):
        super().__init__(bus, path)
        self.log = log

    def record(self, **entry):
        self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        self.log.flush()


def serve(name, make, options):
    """Makes the service with make(bus, options, log) on the bus at
    options.address, owns `name` for it, logs "ready" to options.log, and
    serves until the bus goes away."""
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(options.address)
    log = open(options.log, "a", encoding="utf-8")
    service = make(bus, options, log)
    service.name = dbus.service.BusName(name, bus, do_not_queue=True)
    service.record(call="ready")
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda _: loop.quit())
    loop.run()
    return 0
