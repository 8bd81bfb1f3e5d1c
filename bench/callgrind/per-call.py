#!/usr/bin/env python3
"""Instructions per call, inclusive, of the functions whose names match a
regular expression, summed over every call site in a callgrind output file.

    bench/callgrind/per-call.py CALLGRIND_OUT REGEX

Prints, for each matching function, its inclusive instructions divided by its
calls, the number of calls and its name, costliest first.
"""
import re
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    pattern = re.compile(argv[2])
    names = {}

    # Callgrind compresses names: "(id) name" the first time, "(id)" after.
    def name(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not m:
            return text
        key = (kind, m.group(1))
        if m.group(2):
            names[key] = m.group(2)
        return names.get(key, "?")

    calls = {}
    pending = None
    target = None
    with open(argv[1], errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("cfn="):
                target = name("fn", line[4:])
            elif line.startswith(("cfi=", "cfl=")):
                name("fl", line[4:])
            elif line.startswith("fn="):
                name("fn", line[3:])
            elif line.startswith(("fl=", "fi=", "fe=")):
                name("fl", line[3:])
            elif line.startswith("calls="):
                pending = int(line[6:].split()[0])
            elif pending is not None and line and (line[0].isdigit() or line[0] in "+-*"):
                # The line after calls= holds the call's inclusive cost.
                parts = line.split()
                entry = calls.setdefault(target, [0, 0])
                entry[0] += pending
                entry[1] += int(parts[1]) if len(parts) > 1 else 0
                pending = None
    for function, (count, cost) in sorted(calls.items(), key=lambda kv: -kv[1][1]):
        if pattern.search(function) and count:
            print("%12.0f instr/call %8d calls  %s" % (cost / count, count, function[:120]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
