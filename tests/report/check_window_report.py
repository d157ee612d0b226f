#!/usr/bin/python3
"""Reads back the workbook that "GENERATE REPORT" wrote on the main window under Wine."""
import sys
from pathlib import Path

import openpyxl

folder = Path(sys.argv[1])
sheet = openpyxl.load_workbook(folder / "report.xlsx").active
name = (folder / "computer-name.txt").read_text()
rows = [[c.value for c in row[:5]] for row in sheet.iter_rows()]
failures = []
if rows[0][0] != "PC speed test report :" + name:
    failures.append(f"title {rows[0][0]!r}")
if rows[5][:2] != ["Final percentage:", 0]:
    failures.append(f"final percentage row {rows[5]!r}")
wanted = [
    ["System information", "Free hard disk space in C", "    123.46", "GB", None],
    ["System information", "Free hard disk space in E", "   1234.50", "GB", None],
    ["AntiVirus", "Anti virus", "Guardwell", None, None],
    ["AntiVirus", "Firewall", "Wallkeeper", None, None],
]
for row in wanted:
    if row not in rows:
        failures.append(f"missing row {row!r}")
if any(r[1] and "in F" in str(r[1]) for r in rows):
    failures.append("the removable drive F is listed")
if failures:
    print("\n".join(failures))
    print("\n".join(map(str, rows)))
    sys.exit(1)
print(f"window report sound: {len(rows)} rows")
