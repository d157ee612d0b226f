#!/usr/bin/env python3
"""rigmeter-cli's settings tools and fleet summary under Wine with no display: a settings file
scrambled by the tool is read by the program's own reader and rated as the plain one, the check
of a scrambled file rates the sample PCs as the plain file does, and a summary of two real results
is read back with openpyxl.

Usage: cli_tools_wine_test.py BUILD_DIR.
"""
import csv
import json
import os
import shutil
import sys
import tempfile
import unittest

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cli_wine_test as base  # noqa: E402  (the runner and the path helpers)

SHIPPED = os.path.join(base.ROOT, "resources", "rigmeter.pvs")
OUT = tempfile.mkdtemp(prefix="cli-tools-", dir=os.path.join(base.BUILD, "tests", "cli"))


def cli(*args):
    return base.cli(*args)


class ScrambledSettings(unittest.TestCase):
    """Two runs, one with a fixture and one with the tool's scrambled copy of it, then a summary."""

    @classmethod
    def setUpClass(cls):
        cls.scrambled = os.path.join(OUT, "fit scrambled.pvs")
        cls.scramble = cli("settings", "scramble", base.win(os.path.join(base.FIXTURES, "fit.pvs")),
                           base.win(cls.scrambled))
        cls.results = os.path.join(OUT, "results")
        os.makedirs(cls.results)
        cls.plain_run = base.cli_settled("run", "--settings", base.win(os.path.join(base.FIXTURES, "fit.pvs")), "--json",
                            base.win(os.path.join(cls.results, "plain.json")))
        cls.scrambled_run = base.cli_settled("run", "--settings", base.win(cls.scrambled), "--json",
                                base.win(os.path.join(cls.results, "scrambled.json")))

    def result(self, name):
        with open(os.path.join(self.results, name), encoding="ascii") as f:
            return json.load(f)

    def test_the_scrambled_file_is_rated_as_the_plain_one(self):
        self.assertEqual(self.scramble.returncode, 0, self.scramble.stderr)
        with open(self.scrambled, "rb") as f:
            self.assertNotIn(b"PRIVATE_SETTINGS", f.read())
        self.assertEqual(self.plain_run.returncode, 0, self.plain_run.stderr)
        self.assertEqual(self.scrambled_run.returncode, 0, self.scrambled_run.stderr)
        plain, scrambled = self.result("plain.json"), self.result("scrambled.json")
        self.assertEqual(scrambled["rating"], plain["rating"])
        self.assertEqual(scrambled["verdict"], plain["verdict"])
        self.assertEqual(scrambled["verdict"]["text"], "Sehr gut f\u00fcr Tintarel")
        self.assertEqual([p["percentage"] for p in scrambled["parameters"] if p["key"] == "RAM"],
                         [p["percentage"] for p in plain["parameters"] if p["key"] == "RAM"])

    def test_summary_of_two_results(self):
        report = os.path.join(OUT, "fleet \u00e4.xlsx")
        table = os.path.join(OUT, "fleet.csv")
        with open(os.path.join(self.results, "other.json"), "w") as f:
            f.write('{"schema": "someone-else/1"}')
        # Both runs come from this PC: --all keeps both rows, the default only the later one.
        result = cli("summarize", "--report", base.win(report), "--csv", base.win(table), "--all",
                     base.win(self.results))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("other.json: skipped, not a result of rigmeter-cli", result.stderr)
        self.assertEqual(result.stderr.splitlines()[-1], "2 read, 1 skipped")
        self.assertEqual(len(result.stdout.splitlines()), 2, result.stdout)
        latest = cli("summarize", "--csv", "-", base.win(self.results))
        self.assertEqual(latest.returncode, 0, latest.stderr)
        self.assertIn("1 older result of the same computers left out (--all keeps them)", latest.stderr)
        self.assertEqual(len(latest.stdout.splitlines()), 2, latest.stdout)  # the header and one row
        sheet = openpyxl.load_workbook(report).active
        header = [c.value for c in sheet[1]]
        self.assertEqual(header[:5], ["Computer", "Date", "Windows", "Memory", "Drive"])
        self.assertEqual(header[-3:], ["Rating", "Verdict", "What would lift it"])
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertTrue(all(c.font.b for c in sheet[1]))
        self.assertEqual(sheet.max_row, 3)
        plain = self.result("plain.json")
        self.assertEqual(sheet.cell(row=2, column=1).value, plain["computer"])
        self.assertEqual(sheet.cell(row=2, column=len(header) - 2).value, plain["rating"])
        self.assertEqual(sheet.cell(row=2, column=len(header) - 1).value, "Sehr gut f\u00fcr Tintarel")
        self.assertEqual(sheet.cell(row=2, column=len(header) - 1).fill.fgColor.rgb, "FF3FAE49")
        self.assertIsNone(sheet.cell(row=2, column=len(header)).value, "the best verdict has nothing to lift")
        with open(table, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0], header)
        self.assertEqual(len(rows), 3)


def result_text(computer, rating, started="2026-12-12T08:15:00Z"):
    return json.dumps({"schema": "rigmeter/1", "computer": computer, "startedUtc": started,
                       "os": {"name": "Windows 11 Pro 24H2"}, "drive": "C",
                       "parameters": [{"name": "Multi-threading performance", "key": "MULTITHREAD", "value": "85",
                                       "percentage": 85}],
                       "rating": rating, "verdict": {"index": 3, "text": "V"}})


class HostileSummary(unittest.TestCase):
    """A share that others write to: a huge file, a name that is a formula, a date after 2038."""

    @classmethod
    def setUpClass(cls):
        cls.share = os.path.join(OUT, "share")
        os.makedirs(cls.share)
        files = {"a.json": result_text("DESK-1", 61), "b.json": result_text("=HYPERLINK(\"x\")\u001b[2J", 50),
                 "c.json": result_text("LATE-PC", 70, "2040-02-29T12:30:00Z"),
                 "huge.json": result_text("HUGE", 60) + " " * (1024 * 1024)}
        for name, text in files.items():
            with open(os.path.join(cls.share, name), "w", encoding="utf-8") as f:
                f.write(text)

    def test_csv_to_stdout_without_injection(self):
        result = cli("summarize", "--csv", "-", "--separator", ";", base.win(self.share), base.win(self.share))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("huge.json: skipped, larger than 1 MB", result.stderr)
        self.assertEqual(result.stderr.splitlines()[-1], "3 read, 1 skipped")
        rows = list(csv.reader(result.stdout.splitlines(), delimiter=";"))
        self.assertEqual(rows[0][0], "Computer", "no byte-order mark in a pipe")
        self.assertEqual([row[0] for row in rows[1:]], ["'=HYPERLINK(\"x\")[2J", "DESK-1", "LATE-PC"])
        self.assertTrue(rows[3][1].startswith("2040-02-29") or rows[3][1].startswith("2040-03-01"), rows[3][1])
        self.assertEqual(rows[2][6], "85,00", "a decimal comma with the separator ;")

    def test_usage_errors(self):
        report = os.path.join(OUT, "same.xlsx")
        for args in (("summarize", "--csv", "-", base.win(os.path.join(OUT, "gone"))),
                     ("summarize", "--report", base.win(report), "--csv", base.win(report).upper(),
                      base.win(self.share)),
                     ("summarize", "--report", base.win(report), "--csv", base.win(report).replace("\\", "/"),
                      base.win(self.share))):
            result = cli(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn("Usage:", result.stderr)
        self.assertFalse(os.path.exists(report))


class ShippedSettings(unittest.TestCase):
    def test_check_and_explain_read_the_scrambled_file_as_the_plain_one(self):
        scrambled = os.path.join(OUT, "rigmeter scrambled.pvs")
        self.assertEqual(cli("settings", "scramble", base.win(SHIPPED), base.win(scrambled)).returncode, 0)
        plain = cli("settings", "check", base.win(SHIPPED), "--explain")
        again = cli("settings", "check", "--EXPLAIN", base.win(scrambled))
        self.assertEqual(plain.returncode, 0, plain.stdout + plain.stderr)
        self.assertEqual(again.returncode, 0, again.stdout + again.stderr)
        self.assertEqual(len(plain.stdout.splitlines()), 10, plain.stdout)
        office = plain.stdout.splitlines()[4]
        self.assertTrue(office.startswith("2016 office PC, Windows 10, no index: rating 53, Result3 "), office)
        self.assertTrue(office.endswith("; to reach Result4: memory of at least 21 GB (now 8 GB)"), office)
        self.assertEqual(again.stdout, plain.stdout)
        back = os.path.join(OUT, "rigmeter back.pvs")
        self.assertEqual(cli("settings", "unscramble", base.win(scrambled), base.win(back)).returncode, 0)
        with open(back, encoding="utf-8") as f:
            self.assertIn("<PRIVATE_SETTINGS>", f.read())

    def test_check_of_a_broken_and_an_unreadable_file(self):
        broken = os.path.join(OUT, "broken.pvs")
        with open(SHIPPED, encoding="utf-8") as f:
            text = f.read()
        with open(broken, "w", encoding="utf-8") as f:
            f.write(text.replace('<Min>512</Min>', '<Min>99999</Min>'))
        result = cli("settings", "check", base.win(broken))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(),
                         ["AvailableRAM: Min 99999 is not below Max 16384, so every value earns 0 %"])
        cut = os.path.join(OUT, "cut.pvs")
        with open(cut, "w", encoding="utf-8") as f:
            f.write(text[: len(text) // 3])
        result = cli("settings", "check", base.win(cut))
        self.assertEqual(result.returncode, 3)
        self.assertIn("XML not well formed", result.stderr)

    def test_a_file_without_an_element_is_refused(self):
        for name, content in (("blanks", b"     \r\n"), ("mark", b"\xef\xbb\xbf\r\n")):
            blank = os.path.join(OUT, name + ".pvs")
            with open(blank, "wb") as f:
                f.write(content)
            out = os.path.join(OUT, name + " scrambled.pvs")
            result = cli("settings", "scramble", base.win(blank), base.win(out))
            self.assertEqual(result.returncode, 1, name)
            self.assertIn("No root element", result.stderr)
            self.assertFalse(os.path.exists(out), name)
            result = cli("settings", "check", base.win(blank))
            self.assertEqual(result.returncode, 3, name)
            self.assertIn("No root element", result.stderr)
            result = base.cli("run", "--settings", base.win(blank), "--json", "-")
            self.assertEqual(result.returncode, 3, name)
            self.assertIn("No root element", result.stderr)

    def test_check_of_hostile_files(self):
        with open(SHIPPED, encoding="utf-8") as f:
            text = f.read()
        utf16 = os.path.join(OUT, "utf16.pvs")
        with open(utf16, "w", encoding="utf-16") as f:
            f.write(text)
        result = cli("settings", "check", base.win(utf16))
        self.assertEqual(result.returncode, 3)
        self.assertIn("the file is UTF-16 (little-endian) text", result.stderr)
        wrapped = os.path.join(OUT, "wrapped.pvs")
        with open(wrapped, "w", encoding="utf-8") as f:
            f.write(text.replace('<Value1 Value="100">1.2</Value1>', '<Value4294967297 Value="100">1.2</Value4294967297>'))
        result = cli("settings", "check", base.win(wrapped))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("HardDiskSpeedValues/Value4294967297 is never read: Value1 is missing", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
