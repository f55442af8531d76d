#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

"""Writes the link order of a static program's start-up: every function and
object a run touches, by its mangled name, in the order of first touch, one
a line, as lld's --symbol-ordering-file reads it.
   link_order.py NM PROGRAM TRACE OUT
TRACE is valgrind lackey's --trace-mem=yes log of one run of PROGRAM; NM is
binutils' nm, which gives every defined symbol's address and size."""
import bisect
import subprocess
import sys

nm, program, trace, out = sys.argv[1:]
starts, ends, names = [], [], []
listing = subprocess.run([nm, "--numeric-sort", "--print-size", "--defined-only", program],
                         check=True, capture_output=True, text=True).stdout
for line in listing.splitlines():
    fields = line.split()
    # Address, size, type, name: what has a size and an address in the
    # program (not absolute, not a debugging symbol) is a function or object.
    if len(fields) == 4 and fields[2] not in "AaUN":
        start = int(fields[0], 16)
        starts.append(start)
        ends.append(start + int(fields[1], 16))
        names.append(fields[3])

seen, order = set(), []
with open(trace, encoding="ascii", errors="replace") as log:
    for line in log:
        # " I  0401000,3", " L 04c3040,8", " S ...", " M ...".
        parts = line.split()
        if len(parts) != 2 or parts[0] not in ("I", "L", "S", "M"):
            continue
        address = int(parts[1].split(",")[0], 16)
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < ends[i] and names[i] not in seen:
            seen.add(names[i])
            order.append(names[i])

with open(out, "w", encoding="ascii") as f:
    f.write("".join(name + "\n" for name in order))
