#!/usr/bin/python3
"""A screen reader's look at the clock, for the tests: prints the name and the
description of the window of the accessible application named on the command
line (python3-pyatspi, on the session bus of the environment), one per line,
or nothing when it is not there yet."""

import sys

import pyatspi


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != wanted:
            continue
        for window in app:
            if window is not None:
                print(window.name)
                print(window.description)
                return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
