#!/usr/bin/env python3
"""rigmeter-cli under Wine with no display: exit codes, stdout and stderr, the JSON result, the
workbook, the trace package and the run log.

Usage: cli_wine_test.py BUILD_DIR. The full runs use settings files of this folder whose rating is
a fixed number, so the verdicts do not depend on the machine. Two full runs share their outputs
among the checks; the other cases end before any measurement.
"""
import glob
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win32")
EXE = os.path.join(BUILD, "bin", "rigmeter-cli.exe")
SCHEMA = os.path.join(ROOT, "docs", "result.schema.json")
FIXTURES = os.path.join(HERE, "fixtures")
ASSESSMENT = os.path.join(ROOT, "tests", "pcinfo", "fixtures", "full_utf16.xml")
# What a result begins with, for people who read a line cut short.
RUN_HEAD = ["verdict", "rating", "fit", "exitCode", "settingsSha256", "schema"]
OUT = tempfile.mkdtemp(prefix="cli-wine-", dir=os.path.join(BUILD, "tests", "cli"))


def win(path):
    """The Wine name of a Linux path (drive Z: is the root)."""
    return "Z:" + path.replace("/", "\\")


def cli_env():
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # the console tool must need no display at all
    env.pop("WAYLAND_DISPLAY", None)
    return env


class Finished:
    """A call's exit code and what it wrote to stdout and stderr."""

    def __init__(self, returncode, out_file, err_file):
        self.returncode = returncode
        self.stdout = read_output(out_file)
        self.stderr = read_output(err_file)


def read_output(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def output_files():
    """Two fresh files for stdout and stderr. Files, not pipes: a Wine process that starts the
    wineserver hands the pipes on to it, and a reader of a pipe would then wait for every Wine
    process of the prefix to end."""
    folder = tempfile.mkdtemp(prefix="call-", dir=OUT)
    return os.path.join(folder, "stdout"), os.path.join(folder, "stderr")


def start(*args):
    """Starts rigmeter-cli; gives the process and the files its output goes to."""
    out_file, err_file = output_files()
    with open(out_file, "wb") as out, open(err_file, "wb") as err:
        process = subprocess.Popen([os.path.join(ROOT, "scripts", "wine-exec"), BUILD, EXE, *args], env=cli_env(),
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    return process, out_file, err_file


def cli(*args, timeout=100):
    process, out_file, err_file = start(*args)
    try:
        returncode = process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise
    return Finished(returncode, out_file, err_file)


def cli_settled(*args, timeout=100):
    """A call of info or run that should end ready or not ready (0 or 1). Under a heavily loaded
    machine a system query of Wine (performance index, security centre) can run out of its time
    and the call ends undetermined (4, "... timed out after 20 s" on stderr): such a call is made
    once more, and the test's own stderr says so. Any other outcome stands as it is."""
    result = cli(*args, timeout=timeout)
    if result.returncode == 4 and "timed out after" in result.stderr:
        print(f"\nnote: rigmeter-cli {' '.join(args)} retried after a system query timed out:\n{result.stderr}",
              file=sys.stderr)
        result = cli(*args, timeout=timeout)
    return result


def validate(*paths):
    checked = subprocess.run([sys.executable, os.path.join(HERE, "validate_result.py"), SCHEMA, *paths],
                             capture_output=True, text=True)
    return checked.returncode, checked.stderr


def program_version():
    """The project version CMake was given, as the program's version resource carries it."""
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache.read(), re.M).group(1) + ".0"


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run_logs():
    prefix = os.path.join(BUILD, "wineprefix", "drive_c")
    return glob.glob(os.path.join(prefix, "users", "*", "**", "Rigmeter*.log"), recursive=True)


class FitRun(unittest.TestCase):
    """One run above the fit line with every output."""

    @classmethod
    def setUpClass(cls):
        cls.json_path = os.path.join(OUT, "fit.json")
        cls.report = os.path.join(OUT, "fit report.xlsx")
        cls.trace = os.path.join(OUT, "fit.qvz")
        cls.result = cli_settled("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--json",
                                 win(cls.json_path), "--report", win(cls.report), "--trace", win(cls.trace))

    def test_exit_code_and_texts(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        for phase in ("Checking the free space on drive", "Testing the disk write speed", "Disk test 50%",
                      "Testing the processor", "Calculating the result"):
            self.assertIn(phase, self.result.stderr)
        self.assertIn("Verdict: Result5 Sehr gut für Tintarel", self.result.stdout)
        self.assertIn("Rating: 90", self.result.stdout)
        self.assertIn("Calculated speed of the hard disk: ", self.result.stdout)
        lines = self.result.stdout.splitlines()
        verdict = lines.index("Verdict: Result5 Sehr gut für Tintarel")
        self.assertEqual(lines[verdict + 1:], ["This is the best verdict."])

    def test_json(self):
        self.assertEqual(validate(self.json_path), (0, ""))
        with open(self.json_path, encoding="ascii") as f:
            result = json.load(f)
        self.assertEqual(list(result)[:len(RUN_HEAD)], RUN_HEAD)
        self.assertEqual(result["settingsSha256"], sha256_of(os.path.join(FIXTURES, "fit.pvs")))
        self.assertEqual((result["fit"], result["exitCode"]), (True, 0))
        self.assertEqual(result["verdict"], {"index": 5, "text": "Sehr gut für Tintarel"})
        self.assertEqual(result["rating"], 90)
        self.assertEqual(result["tool"], {"name": "rigmeter-cli", "version": program_version()})
        self.assertTrue(result["freeSpace"]["enough"])
        keys = [row["key"] for row in result["parameters"]]
        self.assertEqual(keys[-2:], ["HARDDISKSPEED", "MULTITHREAD"])
        self.assertEqual(result["parameters"][-1]["percentage"], 100)
        self.assertGreater(result["measurements"]["diskSeconds"], 0)
        self.assertGreaterEqual(result["measurements"]["processorSeconds"], 1)
        self.assertEqual(result["errors"], [])
        self.assertIsNone(result["advice"]["nextVerdict"])
        self.assertEqual(result["advice"]["remedies"], [])

    def test_workbook(self):
        book = openpyxl.load_workbook(self.report)
        texts = {str(cell.value) for sheet in book for row in sheet.iter_rows() for cell in row if cell.value}
        self.assertIn("Sehr gut für Tintarel", texts)
        self.assertIn("Multi-threading performance", texts)
        self.assertIn("Calculated speed of the hard disk", texts)

    def test_trace_package(self):
        with zipfile.ZipFile(self.trace) as package:
            names = package.namelist()
        logs = [name for name in names if os.path.basename(name).startswith("Rigmeter") and name.endswith(".log")]
        self.assertTrue(logs, names)

    def test_run_log(self):
        logs = run_logs()
        self.assertTrue(logs)
        text = ""
        for log in logs:
            with open(log, encoding="cp1252", errors="replace") as f:
                text += f.read()
        for line in ("rigmeter-cli run", "btnTestSpeedClick", "CheckHardDiskSpeed", "ProcessTestResult",
                     "CreateXLSXReport"):
            self.assertIn(line, text)


class AdviceOfARun(unittest.TestCase):
    """A run rated by its memory alone (advice.pvs): the advice names the memory that reaches the
    next verdict, in the JSON and on stdout."""

    @classmethod
    def setUpClass(cls):
        cls.settings = os.path.join(FIXTURES, "advice.pvs")
        cls.json_path = os.path.join(OUT, "advice.json")
        cls.result = cli_settled("run", "--settings", win(cls.settings), "--json", win(cls.json_path))

    def test_memory_that_reaches_the_next_verdict(self):
        self.assertEqual(self.result.returncode, 1, self.result.stderr)
        self.assertEqual(validate(self.json_path), (0, ""))
        with open(self.json_path, encoding="ascii") as f:
            result = json.load(f)
        self.assertEqual(result["schema"], "rigmeter/2")
        self.assertEqual(result["verdict"]["index"], 1)
        # By hand from the settings: the rating is trunc(memory / Max * 100), Result2 begins one above
        # Result1's limit, so the least memory for it is limit+1 percent of Max, a whole number here.
        settings = ElementTree.parse(self.settings).getroot()
        maximum = int(settings.find("RAM/Max").text)
        from_rating = int(settings.find("ResultValues/Result1").get("Percentage")) + 1
        self.assertEqual(from_rating * maximum % 100, 0, "the bound must be a whole number of MB")
        needed = from_rating * maximum // 100
        advice = result["advice"]
        self.assertEqual(advice["nextVerdict"], {"index": 2, "text": "Knapp", "fromRating": from_rating})
        memory = advice["remedies"][0]
        self.assertEqual((memory["key"], memory["kind"], memory["unit"]), ("RAM", "hardware", "MB"), advice)
        self.assertEqual(memory["needed"], needed)
        row = next(p for p in result["parameters"] if p["key"] == "RAM")
        self.assertEqual(memory["current"], float(row["value"]))
        held = next(p for p in advice["parameters"] if p["key"] == "RAM")
        self.assertEqual(held["pointsHeldBack"], 100 - result["rating"])
        # Stdout says it after the verdict line.
        lines = self.result.stdout.splitlines()
        verdict = lines.index("Verdict: Result1 Zu wenig Speicher")
        self.assertEqual(lines[verdict + 1:][-1],
                         f"To reach the next verdict (a rating of {from_rating}): {memory['text']}.", lines)


class UnfitRunToStdout(unittest.TestCase):
    """One run below the fit line, its JSON on stdout."""

    @classmethod
    def setUpClass(cls):
        cls.result = cli_settled("run", "--settings", win(os.path.join(FIXTURES, "unfit.pvs")), "--json", "-")

    def test_exit_code_and_one_json_line(self):
        self.assertEqual(self.result.returncode, 1, self.result.stderr)
        lines = self.result.stdout.splitlines()
        self.assertEqual(len(lines), 1, self.result.stdout)
        self.assertTrue(lines[0].isascii())
        result = json.loads(lines[0])
        self.assertEqual(list(result)[:len(RUN_HEAD)], RUN_HEAD)
        self.assertEqual(result["verdict"]["index"], 1)
        self.assertEqual((result["fit"], result["exitCode"]), (False, 1))
        self.assertEqual(result["settingsSha256"], sha256_of(os.path.join(FIXTURES, "unfit.pvs")))
        self.assertIn("Testing the processor", self.result.stderr)
        path = os.path.join(OUT, "unfit.json")
        with open(path, "w", encoding="ascii") as f:
            f.write(lines[0])
        self.assertEqual(validate(path), (0, ""))


class LineForTheManagementTools(unittest.TestCase):
    """A fit run as a remediation script starts it: one short line on stdout, nothing on stderr,
    the result in the computer's file of a folder. The PC has a performance index (a formal
    assessment in the prefix's WinSAT data store), so the result is as long as on a real PC."""

    @classmethod
    def setUpClass(cls):
        cli("--version")  # the prefix exists from here on
        store = os.path.join(BUILD, "wineprefix", "drive_c", "windows", "Performance", "WinSAT", "DataStore")
        os.makedirs(store, exist_ok=True)
        cls.assessment = os.path.join(store, "2024-01-20 Formal.Assessment (Recent).WinSAT.xml")
        shutil.copyfile(ASSESSMENT, cls.assessment)
        cls.folder = os.path.join(OUT, "results of the office")
        os.makedirs(cls.folder)
        try:
            cls.result = cli_settled("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--summary",
                                     "--quiet", "--json-dir", win(cls.folder))
        finally:
            os.remove(cls.assessment)

    def test_one_short_line_and_nothing_on_stderr(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertEqual(self.result.stderr, "")
        lines = self.result.stdout.splitlines()
        self.assertEqual(len(lines), 1, self.result.stdout)
        self.assertLessEqual(len(lines[0]), 200, lines[0])
        self.assertRegex(lines[0], r"^Result5 rating=90 fit=yes exit=0 errors=0 drive=[A-Z] \| Sehr gut für Tintarel$")

    def test_the_computers_file(self):
        names = os.listdir(self.folder)
        self.assertEqual(len(names), 1, names)
        path = os.path.join(self.folder, names[0])
        self.assertEqual(validate(path), (0, ""))
        with open(path, encoding="ascii") as f:
            result = json.load(f)
        self.assertEqual(names[0], result["computer"] + ".json")
        self.assertEqual(list(result)[:len(RUN_HEAD)], RUN_HEAD)
        self.assertEqual(result["settingsSha256"], sha256_of(os.path.join(FIXTURES, "fit.pvs")))
        self.assertEqual((result["verdict"]["index"], result["rating"], result["fit"], result["exitCode"]),
                         (5, 90, True, 0))
        self.assertIn({"name": "Windows experience index - base score", "value": "5.9"}, result["performanceIndex"])
        # The line and the file tell the same.
        self.assertIn(f"drive={result['drive']} ", self.result.stdout)


class ReportThatCannotBeWritten(unittest.TestCase):
    """A fit run whose report has no folder to go to: the JSON, written after the report, already
    carries the exit code 6 that the program ends with, and the line says why."""

    @classmethod
    def setUpClass(cls):
        cls.json_path = os.path.join(OUT, "report-missing.json")
        cls.result = cli_settled("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--json",
                                 win(cls.json_path), "--report", win(os.path.join(OUT, "no folder", "r.xlsx")),
                                 "--summary", "--quiet")

    def test_exit_code_in_the_json_and_the_line(self):
        self.assertEqual(self.result.returncode, 6, self.result.stderr)
        self.assertIn("The report could not be written", self.result.stderr)
        self.assertNotIn("Testing the disk write speed", self.result.stderr)
        self.assertRegex(self.result.stdout,
                         r"^Result5 rating=90 fit=yes exit=6 errors=1 drive=[A-Z] \| Sehr gut für Tintarel \| "
                         r"The report could not be written")
        self.assertLessEqual(len(self.result.stdout.rstrip("\n")), 200, self.result.stdout)
        self.assertEqual(validate(self.json_path), (0, ""))
        with open(self.json_path, encoding="ascii") as f:
            result = json.load(f)
        self.assertEqual((result["fit"], result["exitCode"]), (True, 6))
        self.assertEqual(len(result["errors"]), 1, result["errors"])
        self.assertTrue(result["errors"][0].startswith("The report could not be written"), result["errors"])


class DiskTestWithoutItsFile(unittest.TestCase):
    """A disk test that cannot create its scratch file: a failed measurement, not a slow disk."""

    @classmethod
    def setUpClass(cls):
        temp = os.path.join(BUILD, "wineprefix", "drive_c", "users", os.environ.get("USER", "root"), "Temp")
        if not os.path.isdir(temp):
            temp = glob.glob(os.path.join(BUILD, "wineprefix", "drive_c", "users", "*", "Temp"))[0]
        cls.blocker = os.path.join(temp, "Speed.txt")
        os.makedirs(cls.blocker, exist_ok=True)  # a folder where the file would go
        cls.json_path = os.path.join(OUT, "no-scratch-file.json")
        try:
            cls.result = cli("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--drive", "C", "--json",
                             win(cls.json_path))
        finally:
            os.rmdir(cls.blocker)

    def test_exit_code_and_errors(self):
        self.assertEqual(self.result.returncode, 4, self.result.stderr)
        self.assertIn("The disk test failed", self.result.stderr)
        self.assertNotIn("Verdict:", self.result.stdout)
        self.assertEqual(validate(self.json_path), (0, ""))
        with open(self.json_path, encoding="ascii") as f:
            result = json.load(f)
        self.assertIsNone(result["verdict"])
        self.assertIsNone(result["rating"])
        self.assertIsNone(result["measurements"]["diskSeconds"])
        self.assertEqual(len(result["errors"]), 1, result["errors"])
        self.assertTrue(result["errors"][0].startswith("The disk test failed: Cannot create"), result["errors"])
        # An exit code 4 never comes without its reasons on stderr.
        for error in result["errors"]:
            self.assertIn(error, self.result.stderr)


def scratch_files():
    """The disk test's scratch files in the prefix (drive C: the user's temporary folder)."""
    prefix = os.path.join(BUILD, "wineprefix", "drive_c")
    return glob.glob(os.path.join(prefix, "users", "*", "**", "Speed.txt"), recursive=True)


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


class SecondRunRefused(unittest.TestCase):
    """A second run while one is measuring would measure the disk the first one writes to."""

    def test_a_second_run_while_one_runs(self):
        fit = win(os.path.join(FIXTURES, "fit.pvs"))
        process, out_file, err_file = start("run", "--settings", fit)
        try:
            self.assertTrue(wait_for(lambda: scratch_files() or process.poll() is not None, 60),
                            "the first run's disk test did not start within 60 s")
            self.assertIsNone(process.poll(), read_output(err_file))
            second = cli("run", "--settings", fit, "--json", "-")
            self.assertEqual(second.returncode, 2, second.stderr)
            self.assertIn("Another run of rigmeter-cli is in progress", second.stderr)
            self.assertEqual(second.stdout, "")
        finally:
            process.kill()
            process.wait()
        self.assertTrue(wait_for(lambda: not scratch_files(), 10), scratch_files())


class StoppedDuringTheDiskTest(unittest.TestCase):
    """A run stopped while it writes its scratch file leaves none behind: killed outright, or
    stopped with Ctrl+C (which Wine delivers as SIGINT)."""

    def stop_during_disk_test(self, signal_number):
        self.assertEqual(scratch_files(), [], "a scratch file of an earlier run")
        process, out_file, err_file = start("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")))
        try:
            self.assertTrue(wait_for(lambda: scratch_files() or process.poll() is not None, 60),
                            "the disk test did not start within 60 s")
            self.assertIsNone(process.poll(), read_output(err_file))
            process.send_signal(signal_number)
            process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertTrue(wait_for(lambda: not scratch_files(), 10), scratch_files())
        return Finished(process.returncode, out_file, err_file)

    def test_killed(self):
        self.stop_during_disk_test(signal.SIGKILL)

    def test_ctrl_c(self):
        result = self.stop_during_disk_test(signal.SIGINT)
        self.assertIn("Stopped: the test was interrupted", result.stderr)
        self.assertEqual(result.returncode, 0xC000013A & 0xFF, result.stderr)


class EndsBeforeMeasuring(unittest.TestCase):
    def test_help(self):
        for option in ("--help", "/?", "--HELP"):
            result = cli(option)
            self.assertEqual(result.returncode, 0, f"{option}: {result.stderr}")
            for word in ("run", "info", "settings", "summarize", "Exit codes"):
                self.assertIn(word, result.stdout)

    def test_version(self):
        result = cli("--version")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), f"rigmeter-cli {program_version()}")

    def test_unknown_option_and_command(self):
        for args in (["run", "--bogus", "x"], ["bogus"], ["settings", "frob", "x.pvs"], ["summarize", "a.json"],
                     ["run", "--summary", "--json", "-"], ["run", "--json", "a.json", "--json-dir", "."],
                     ["info", "--quiet"]):
            result = cli(*args)
            self.assertEqual(result.returncode, 2, f"{args}: {result.stderr}")
            self.assertEqual(result.stdout, "", result.stderr)
            self.assertIn("Usage:", result.stderr)

    def test_fit_line_beyond_the_last_verdict(self):
        result = cli("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--fit-from", "9")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("is beyond the settings' last verdict, Result5", result.stderr)
        self.assertNotIn("Testing the disk write speed", result.stderr)

    def test_two_outputs_in_one_file(self):
        same = win(os.path.join(OUT, "same.out"))
        # Windows folds the case of every letter in a file name, not only of ASCII ones.
        folded = [win(os.path.join(OUT, name)) for name in ("Änderung.out", "äNDERUNG.OUT")]
        for args in (["--json", same, "--report", same], ["--report", same, "--trace", same],
                     ["--json", win(os.path.join(FIXTURES, "fit.pvs"))],
                     ["--json", folded[0], "--report", folded[1]]):
            result = cli("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), *args)
            self.assertEqual(result.returncode, 2, f"{args}: {result.stderr}")
            self.assertIn("name the same file", result.stderr)
            self.assertNotIn("Gathering", result.stderr)
        for name in ("same.out", "Änderung.out", "äNDERUNG.OUT"):
            self.assertFalse(os.path.exists(os.path.join(OUT, name)), name)

    def test_json_dir_names_the_same_file_as_another_output(self):
        info = cli_settled("info", "--json", "-")
        self.assertEqual(info.returncode, 0, info.stderr)
        computer_file = os.path.join(OUT, json.loads(info.stdout)["computer"] + ".json")
        result = cli("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--json-dir", win(OUT), "--report",
                     win(computer_file))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("--json-dir and --report name the same file", result.stderr)
        self.assertNotIn("Gathering", result.stderr)
        self.assertFalse(os.path.exists(computer_file))

    def test_json_dir_that_does_not_exist(self):
        missing = os.path.join(OUT, "no such folder")
        result = cli("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--json-dir", win(missing),
                     "--quiet", "--summary")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn(f'The folder "{win(missing)}" for --json-dir does not exist', result.stderr)
        self.assertNotIn("Gathering", result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertFalse(os.path.exists(missing))

    def test_quiet_run_that_fails_says_why(self):
        # Exit 3: the reason reaches stderr although the run was asked to be quiet, and the line says it too.
        result = cli("run", "--settings", win(os.path.join(OUT, "nowhere.pvs")), "--quiet", "--summary")
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn("Cannot open file", result.stderr)
        self.assertNotIn("Gathering", result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), 1, result.stdout)
        self.assertTrue(lines[0].startswith("NoVerdict rating=none fit=no exit=3 errors=1 drive=none | Cannot open file"),
                        lines[0])
        self.assertLessEqual(len(lines[0]), 200, lines[0])

    def test_drive_that_is_not_fixed(self):
        result = cli("run", "--settings", win(os.path.join(FIXTURES, "fit.pvs")), "--drive", "Q")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("The drive Q is not a fixed drive", result.stderr)

    def test_info_json(self):
        path = os.path.join(OUT, "info.json")
        result = cli_settled("info", "--json", win(path))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Total memory:", result.stdout)
        self.assertEqual(validate(path), (0, ""))
        with open(path, encoding="ascii") as f:
            info = json.load(f)
        self.assertNotIn("verdict", info)
        self.assertEqual(list(info)[:3], ["exitCode", "settingsSha256", "schema"])
        self.assertEqual(info["exitCode"], 0)
        self.assertIsNone(info["settingsSha256"])
        self.assertEqual(len(info["system"]), 10)
        self.assertTrue(info["os"]["description"])

    def test_missing_settings_file(self):
        missing = os.path.join(OUT, "nowhere.pvs")
        result = cli("run", "--settings", win(missing), "--json", "-")
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn("Cannot open file", result.stderr)
        outcome = json.loads(result.stdout)
        self.assertIn("Cannot open file", outcome["errors"][0])
        self.assertEqual(list(outcome)[:len(RUN_HEAD)], RUN_HEAD)
        self.assertEqual((outcome["verdict"], outcome["rating"], outcome["fit"], outcome["exitCode"]),
                         (None, None, None, 3))
        self.assertIsNone(outcome["settingsSha256"])

    def test_drive_without_enough_space(self):
        path = os.path.join(OUT, "no-space.json")
        result = cli_settled("run", "--settings", win(os.path.join(FIXTURES, "no_space.pvs")), "--json", win(path))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("There is not enough hard disk space", result.stderr)
        self.assertNotIn("Testing the disk write speed", result.stderr)
        self.assertEqual(validate(path), (0, ""))
        with open(path, encoding="ascii") as f:
            outcome = json.load(f)
        self.assertFalse(outcome["freeSpace"]["enough"])
        self.assertIn("There is not enough hard disk space", outcome["errors"][-1])
        self.assertIsNone(outcome["verdict"])

    def test_free_space_figures_on_a_drive_other_than_the_windows_drive(self):
        # Wine's Z: is a fixed drive: Tintarel's need is checked there, the database's on C.
        path = os.path.join(OUT, "no-space-z.json")
        result = cli_settled("run", "--settings", win(os.path.join(FIXTURES, "no_space.pvs")), "--drive", "Z",
                             "--json", win(path))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(validate(path), (0, ""))
        with open(path, encoding="ascii") as f:
            space = json.load(f)["freeSpace"]
        self.assertEqual([need["drive"] for need in space["requirements"]], ["Z", "C"])
        self.assertEqual([need["neededGB"] for need in space["requirements"]], [999999, 999999])
        self.assertEqual([need["database"] for need in space["requirements"]], [False, True])
        self.assertEqual(space["neededGB"], space["requirements"][0]["neededGB"])
        self.assertEqual(space["availableGB"], space["requirements"][0]["availableGB"])
        self.assertGreater(space["requirements"][1]["availableGB"], 0)

    def test_unwritable_json(self):
        result = cli("info", "--json", win(os.path.join(OUT, "no-such-folder", "info.json")))
        self.assertEqual(result.returncode, 6, result.stderr)
        self.assertIn("could not be written", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
