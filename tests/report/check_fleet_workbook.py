#!/usr/bin/python3
"""Reads a fleet summary workbook back with openpyxl: the least fit PC first, a bold frozen header
with an autofilter, numbers as numbers, what would lift each PC, columns wide enough and verdict
cells coloured."""
import sys

import openpyxl

sheet = openpyxl.load_workbook(sys.argv[1]).active
failures = []


def expect(what, actual, wanted):
    if actual != wanted:
        failures.append(f"{what}: {actual!r}, wanted {wanted!r}")


header = [c.value for c in sheet[1]]
expect("header", header[:5], ["Computer", "Date", "Windows", "Memory", "Drive"])
expect("last columns", header[-3:], ["Rating", "Verdict", "What would lift it"])
expect("bold header", all(c.font.b for c in sheet[1]), True)
expect("frozen", sheet.freeze_panes, "A2")
expect("autofilter", sheet.auto_filter.ref, f"A1:{openpyxl.utils.get_column_letter(len(header))}3")
expect("order", [sheet.cell(row=r, column=1).value for r in (2, 3)], ["POOR-1", "GOOD-1"])
expect("rating is a number", sheet.cell(row=2, column=len(header) - 2).value, 30)
expect("what would lift it", [sheet.cell(row=r, column=len(header)).value for r in (2, 3)],
       ["memory of at least 12 GB (now 8 GB)", None])
expect("memory value is a number", sheet.cell(row=2, column=6).value, 16056)
for column in range(1, len(header) + 1):
    letter = openpyxl.utils.get_column_letter(column)
    longest = max(len(str(sheet.cell(row=r, column=column).value or "")) for r in (1, 2, 3))
    width = sheet.column_dimensions[letter].width
    if width < longest:
        failures.append(f"column {letter} is {width} wide for {longest} characters")
colours = [sheet.cell(row=r, column=len(header) - 1).fill.fgColor.rgb for r in (2, 3)]
expect("verdict colours", colours, ["FFF39A2B", "FF3FAE49"])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("fleet workbook read back: header, order, types, advice, widths and colours as written")
