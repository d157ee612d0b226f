#!/usr/bin/python3
"""Reads a report workbook of the sample PC back with openpyxl, as a spreadsheet program would:
cells, their types, fonts, alignments and the column widths."""
import sys

import openpyxl

workbook = openpyxl.load_workbook(sys.argv[1])
sheet = workbook.active
failures = []


def expect(what, actual, wanted):
    if actual != wanted:
        failures.append(f"{what}: {actual!r}, wanted {wanted!r}")


expect("A1", sheet["A1"].value, "PC speed test report :DESK-42")
expect("A1 font", (sheet["A1"].font.name, sheet["A1"].font.sz, sheet["A1"].font.b), ("Tahoma", 22, True))
expect("H1", sheet["H1"].value, "12/12/2026")
expect("H1 font", (sheet["H1"].font.sz, sheet["H1"].font.b), (10, True))
expect("B6", sheet["B6"].value, 78)
expect("B6 align", sheet["B6"].alignment.horizontal, "right")
expect("A6 align", sheet["A6"].alignment.horizontal, "right")
expect("row 8", [c.value for c in sheet[8][:5]], ["Type", "Parameter", "Value", "Unit", "Percentage"])
expect("row 9", [c.value for c in sheet[9][:5]], ["Speed test result", "Operating system", "Windows 10", None, "100"])
expect("C16", sheet["C16"].value, 16384)
expect("C17", sheet["C17"].value, 9000)
expect("C18", sheet["C18"].value, "3.25")
expect("row 21", [c.value for c in sheet[21][:4]],
       ["System information", "Free hard disk space in C", "    123.46", "GB"])
expect("D21 align", sheet["D21"].alignment.horizontal, "right")
expect("row 28", [c.value for c in sheet[28][:3]], ["AntiVirus", "Firewall", "No information found"])
for row in sheet.iter_rows(min_row=5):
    for cell in row:
        if cell.value is not None:
            expect(f"{cell.coordinate} font", (cell.font.name, cell.font.sz, cell.font.b), ("Tahoma", 8, True))
# 132 and 140 pixels, stored in character units of the default font (with its 5-pixel padding).
expect("widths", [round(sheet.column_dimensions[c].width, 2) for c in "ABC"], [18.86, 18.86, 20.0])

# The second sheet: the advice, numbers as numbers.
expect("sheets", workbook.sheetnames, ["Sheet1", "Advice"])
advice = workbook["Advice"]
expect("advice title", advice["A1"].value, "Why this verdict, and what would lift it :DESK-42")
expect("advice A3", advice["A3"].value, "What held the rating back most: the disk test (23 points), memory (12 points).")
expect("advice A4 starts", (advice["A4"].value or "")[:43], "To reach the next verdict (a rating of 64):")
expect("parameters heading", [c.value for c in advice[6][:4]], ["Parameter", "Key", "Percentage", "Points held back"])
expect("parameters heading bold", advice["A6"].font.b, True)
expect("memory row", [c.value for c in advice[7][:4]], ["Total memory", "RAM", "25.00", 12])
expect("system row", [c.value for c in advice[9][:4]], ["Operating system", "OperatingSys", "40.50", "not claimed"])
expect("next verdict", [c.value for c in advice[12][:3]], ["This PC runs Tintarel well.", "Result3", 64])
expect("memory remedy", [c.value for c in advice[15][:6]],
       ["memory of at least 12 GB (now 8 GB)", "RAM", "hardware", 8028, 12288, "MB"])
expect("windows remedy", [c.value for c in advice[17][:5]],
       ["Windows 10 (now Windows 7)", "OperatingSys", "windows", "Windows 7", "Windows 10"])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"workbook sound: {sheet.max_row} rows read back")
