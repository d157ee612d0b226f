#!/usr/bin/env python3
"""Checks the PE header of the built program: a 32-bit GUI executable that is marked
terminal-server aware (so that a Remote Desktop host gives it the real Windows folder)."""
import struct
import sys

TERMINAL_SERVER_AWARE = 0x8000
PE32 = 0x10B
GUI_SUBSYSTEM = 2

with open(sys.argv[1], "rb") as exe:
    image = exe.read(4096)
header = struct.unpack_from("<I", image, 0x3C)[0]
if image[header:header + 4] != b"PE\0\0":
    sys.exit("no PE signature")
optional = header + 24
magic = struct.unpack_from("<H", image, optional)[0]
subsystem, characteristics = struct.unpack_from("<HH", image, optional + 68)
problems = []
if magic != PE32:
    problems.append(f"optional header magic {magic:#x}, not PE32")
if subsystem != GUI_SUBSYSTEM:
    problems.append(f"subsystem {subsystem}, not GUI")
if not characteristics & TERMINAL_SERVER_AWARE:
    problems.append(f"DllCharacteristics {characteristics:#06x} lacks TERMINAL_SERVER_AWARE")
if problems:
    sys.exit("; ".join(problems))
print(f"terminal-server aware GUI program, DllCharacteristics {characteristics:#06x}")
