#!/usr/bin/env python3
"""Stamps what a program writes: reads standard input as it arrives and writes
it with the time of its arrival (seconds since the epoch) in front of every
line it begins, as "SECONDS<TAB>TEXT". Input is Windows-1250, output UTF-8."""
import os
import sys
import time

out = sys.stdout
at_line_start = True
while True:
    chunk = os.read(0, 65536)
    if not chunk:
        break
    now = "%.3f\t" % time.time()
    text = chunk.decode("cp1250", errors="replace").replace("\r", "")
    for piece in text.splitlines(keepends=True):
        if at_line_start:
            out.write(now)
        out.write(piece)
        at_line_start = piece.endswith("\n")
    out.flush()
if not at_line_start:
    out.write("\n")
