#!/usr/bin/env python3
"""The release package as scripts/release makes it, unpacked and read back.

An unsigned release: its five files, the programs' version blocks and headers, the notices (one
entry with a licence text for every library the link lines and the compiler's static runtime bring
in) and the checksum file. A release signed with a throwaway self-signed certificate and time
stamped by a local RFC 3161 server made with openssl: osslsigncode accepts both programs against
that certificate, the signed console tool still runs under Wine, and one changed byte is refused.

Usage: release_test.py (builds through scripts/release in build/release; writes only to a
temporary folder besides that).
"""
import hashlib
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.join(ROOT, "build", "release")
RELEASE = os.path.join(ROOT, "scripts", "release")
EXES = ("rigmeter.exe", "rigmeter-cli.exe")
FILES = ["rigmeter.exe", "rigmeter-cli.exe", "rigmeter.pvs", "README.txt", "THIRD-PARTY-NOTICES.txt"]
PASSWORD = "throwaway pass, not a secret"
WORK = tempfile.mkdtemp(prefix="rigmeter-release-test-")

# Libraries a link line names by their archive, and those the compiler links into every static
# program of the posix MinGW-w64 toolchain, with the names the notices give them.
ARCHIVES = {"libz.a": "zlib", "libminizip.a": "minizip", "libxlsxwriter.a": "libxlsxwriter",
            "libsqlite3.a": "SQLite", "libpugixml.a": "pugixml"}
STATIC_RUNTIME = {"libstdc++ and libgcc (GCC runtime)", "MinGW-w64 runtime", "winpthreads"}
HEADER_ONLY = {"nlohmann/json"}  # the console tool's JSON result and fleet summary


def run(args, env=None, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, env=env, timeout=1800, **kwargs)


def release(dist, *options, env=None):
    result = run([RELEASE, "--dist", dist, *options], env=env)
    if result.returncode != 0:
        raise AssertionError(f"scripts/release failed ({result.returncode}):\n{result.stderr}")
    return result.stdout.strip().splitlines()[-1]


def project_version():
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache.read(), re.M).group(1)


def version_block(data):
    """The file and product versions of a program's version resource."""
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    assert fixed > 0, "no version resource"
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, fixed + 8)

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    return dotted(file_ms, file_ls), dotted(product_ms, product_ls)


def pe_header(data):
    """Time stamp, symbol table offset and symbol count from the COFF header."""
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[offset:offset + 4] == b"PE\0\0"
    return struct.unpack_from("<III", data, offset + 8)


def notice_entries(text):
    """{library name: (version line, licence-source line, licence text)} of THIRD-PARTY-NOTICES.txt."""
    entries = {}
    for chunk in text.split("\n" + "=" * 78 + "\n")[1:]:
        head, _, body = chunk.partition("\n" + "-" * 78 + "\n")
        lines = head.splitlines()
        name = re.sub(r"^\d+\. ", "", lines[0])
        assert name not in entries, f"{name} has two entries"
        entries[name] = (lines[1], lines[2], body.strip())
    return entries


def linked_libraries():
    """The notice names of every library the two programs are linked with: archives named on the
    link lines, the import libraries of Windows' own DLLs (part of the MinGW-w64 runtime) and what
    the compiler adds to every static program."""
    names = set(STATIC_RUNTIME | HEADER_ONLY)
    for target, folder in (("rigmeter", "app"), ("rigmeter-cli", "cli")):
        target_dir = os.path.join(BUILD, "src", folder)
        words = []
        for part in ("link.txt", "linkLibs.rsp"):
            with open(os.path.join(target_dir, "CMakeFiles", f"{target}.dir", part)) as file:
                words += [word.strip('"') for word in file.read().split()]
        assert "-static" in words and "-static-libstdc++" in words, words
        for word in words:
            if word.startswith("-l"):
                owner = run(["dpkg", "-S", f"/usr/i686-w64-mingw32/lib/lib{word[2:]}.a"])
                assert owner.stdout.startswith("mingw-w64-i686-dev:"), f"{word} is not a MinGW-w64 import library"
            elif word.endswith(".a") and not word.startswith("-"):
                if os.path.abspath(os.path.join(target_dir, word)).startswith(BUILD + os.sep):
                    continue  # the program's own code
                base = os.path.basename(word)
                assert base in ARCHIVES, f"{word} is linked, but the notices have no entry for it"
                names.add(ARCHIVES[base])
    return names


def setUpModule():
    global UNSIGNED
    UNSIGNED = release(os.path.join(WORK, "unsigned"))


def tearDownModule():
    shutil.rmtree(WORK, ignore_errors=True)


class UnsignedRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(UNSIGNED)
        cls.version = project_version()
        cls.files = {info.filename: cls.zip.read(info) for info in cls.zip.infolist()}

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def test_name_gives_the_version_and_says_unsigned(self):
        self.assertEqual(os.path.basename(UNSIGNED), f"rigmeter-{self.version}-win32-unsigned.zip")

    def test_holds_the_five_files_in_order_with_fixed_times_and_modes(self):
        infos = self.zip.infolist()
        self.assertEqual([info.filename for info in infos], FILES)
        self.assertEqual(self.zip.testzip(), None)
        for info in infos:
            self.assertEqual(info.date_time, infos[0].date_time, info.filename)
            self.assertEqual(info.external_attr >> 16, 0o100644, info.filename)
            self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED, info.filename)
        self.assertGreaterEqual(infos[0].date_time[0], 2020)

    def test_programs_are_the_stripped_release_build_with_the_project_version(self):
        for name in EXES:
            data = self.files[name]
            with self.subTest(name):
                with open(os.path.join(BUILD, "bin", name), "rb") as built:
                    self.assertEqual(data, built.read())
                self.assertLessEqual(len(data), 4 * 1024 * 1024)
                stamp, symbols, symbol_count = pe_header(data)
                self.assertEqual((stamp, symbols, symbol_count), (0, 0, 0))
                self.assertEqual(version_block(data), (f"{self.version}.0", f"{self.version}.0"))
                for key in ("FileVersion", "ProductVersion"):  # key, padding to 4 bytes, value
                    key_bytes = re.escape(key.encode("utf-16-le") + b"\0\0")
                    value = re.escape(f"{self.version}.0".encode("utf-16-le") + b"\0\0")
                    self.assertRegex(data, key_bytes + b"(?:\0\0)?" + value)
                identity = f'name="Rigmeter" version="{self.version}.0"'.encode()
                self.assertIn(identity, data, "the manifest's assembly identity")
                self.assertNotIn(ROOT.encode(), data)
                self.assertNotIn(b"/tmp/", data)

    def test_settings_file_is_the_shipped_one(self):
        with open(os.path.join(ROOT, "resources", "rigmeter.pvs"), "rb") as file:
            self.assertEqual(self.files["rigmeter.pvs"], file.read())

    def test_readme_covers_both_programs_exit_codes_files_and_scrambling(self):
        data = self.files["README.txt"]
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""), "README.txt must have Windows line ends")
        text = data.decode("utf-8")
        self.assertTrue(text.startswith(f"Rigmeter {self.version}\r\n"))
        self.assertNotIn("@", text.replace("@example", ""))
        for needed in ("rigmeter.exe", "rigmeter-cli.exe", "TEST THE PC COMPATIBILITY", "Where files go",
                       "Rigmeter<yyyyMMdd>.log", "settings scramble", "settings unscramble", "settings check",
                       "THIRD-PARTY-NOTICES.txt", "--version"):
            self.assertIn(needed, text)
        codes = re.findall(r"^  (\d)  ", text, re.M)
        self.assertEqual(codes, ["0", "1", "2", "3", "4", "6"])

    def test_notices_give_every_linked_library_with_version_and_licence_text(self):
        data = self.files["THIRD-PARTY-NOTICES.txt"]
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
        entries = notice_entries(data.decode("utf-8").replace("\r\n", "\n"))
        self.assertEqual(set(entries), linked_libraries())
        licence_words = re.compile(r"Permission is (hereby )?granted|Redistribution and use|disclaims copyright|"
                                   r"GNU GENERAL PUBLIC LICENSE|Public Domain|provided 'as-is'", re.I)
        for name, (version, origin, text) in entries.items():
            with self.subTest(name):
                self.assertRegex(version, r"^Version: \S*\d")
                self.assertRegex(origin, r"^Licence text from: \S")
                self.assertRegex(text, licence_words)
                self.assertNotIn(os.path.expanduser("~"), origin)
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION", entries["libstdc++ and libgcc (GCC runtime)"][2])
        self.assertIn("Mozilla Public License Version 2.0", entries["libxlsxwriter"][2])  # tmpfileplus inside it

    def test_checksum_file_names_the_zip_with_its_sha256(self):
        with open(UNSIGNED + ".sha256", encoding="ascii") as file:
            line = file.read()
        with open(UNSIGNED, "rb") as file:
            digest = hashlib.sha256(file.read()).hexdigest()
        self.assertEqual(line, f"{digest}  {os.path.basename(UNSIGNED)}\n")
        check = run(["sha256sum", "-c", os.path.basename(UNSIGNED) + ".sha256"], cwd=os.path.dirname(UNSIGNED))
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_bad_command_lines_are_refused_before_any_work(self):
        env = {k: v for k, v in os.environ.items() if k != "RIGMETER_SIGN_PASSWORD"}
        pfx = os.path.join(WORK, "any.pfx")
        open(pfx, "wb").close()
        for args in (["--bogus"], ["--timestamp", "http://127.0.0.1:1/"], ["--sign-pfx", pfx],
                     ["--sign-pfx", os.path.join(WORK, "missing.pfx")], ["--check", "--dist", WORK], ["--dist"]):
            with self.subTest(args):
                result = run([RELEASE, *args], env=env)
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.strip())


class TimeStampServer(http.server.BaseHTTPRequestHandler):
    """An RFC 3161 time-stamp authority on this machine: openssl ts answers each query."""
    config = None

    def do_POST(self):
        query = os.path.join(WORK, "query.tsq")
        with open(query, "wb") as file:
            file.write(self.rfile.read(int(self.headers["Content-Length"])))
        reply = subprocess.run(["openssl", "ts", "-reply", "-config", self.config, "-queryfile", query],
                               capture_output=True, cwd=WORK)
        self.send_response(200 if reply.returncode == 0 else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply.stdout)))
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, *args):
        pass


def throwaway_certificate(name, subject, usage):
    """A self-signed certificate with its key, valid for two days; returns (certificate, key)."""
    cert, key = os.path.join(WORK, name + ".pem"), os.path.join(WORK, name + ".key")
    made = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                "-subj", subject, "-addext", "keyUsage=critical,digitalSignature", "-addext",
                f"extendedKeyUsage=critical,{usage}"])
    assert made.returncode == 0, made.stderr
    return cert, key


class SignedRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cert, key = throwaway_certificate("signer", "/CN=Rigmeter throwaway code signer", "codeSigning")
        cls.pfx = os.path.join(WORK, "signer.pfx")
        env = dict(os.environ, RIGMETER_SIGN_PASSWORD=PASSWORD)
        made = run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cls.cert, "-out", cls.pfx, "-passout",
                    "env:RIGMETER_SIGN_PASSWORD"], env=env)
        assert made.returncode == 0, made.stderr
        cls.tsa_cert, tsa_key = throwaway_certificate("tsa", "/CN=Rigmeter throwaway time stamps", "timeStamping")
        TimeStampServer.config = os.path.join(WORK, "tsa.cnf")
        with open(TimeStampServer.config, "w") as file:
            file.write(f"[tsa]\ndefault_tsa = here\n[here]\nserial = {WORK}/tsa.serial\ncrypto_device = builtin\n"
                       f"signer_cert = {cls.tsa_cert}\ncerts = {cls.tsa_cert}\nsigner_key = {tsa_key}\n"
                       "signer_digest = sha256\ndefault_policy = 1.2.3.4.1\nother_policies = 1.2.3.4.1\n"
                       "digests = sha256\naccuracy = secs:1\ness_cert_id_alg = sha256\n")
        with open(os.path.join(WORK, "tsa.serial"), "w") as file:
            file.write("01\n")
        cls.server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampServer)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        url = f"http://127.0.0.1:{cls.server.server_port}/"
        cls.dist = os.path.join(WORK, "signed")
        cls.zip = release(cls.dist, "--sign-pfx", cls.pfx, "--timestamp", url, env=env)
        cls.unpacked = os.path.join(WORK, "signed-unpacked")
        with zipfile.ZipFile(cls.zip) as archive:
            archive.extractall(cls.unpacked)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def verify(self, exe):
        return run(["osslsigncode", "verify", "-CAfile", self.cert, "-TSA-CAfile", self.tsa_cert, "-in", exe])

    def test_name_has_no_unsigned(self):
        self.assertEqual(os.path.basename(self.zip), f"rigmeter-{project_version()}-win32.zip")
        self.assertTrue(os.path.exists(self.zip + ".sha256"))

    def test_both_programs_verify_against_the_certificate_with_their_time_stamp(self):
        for name in EXES:
            with self.subTest(name):
                result = self.verify(os.path.join(self.unpacked, name))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("Message digest algorithm  : SHA256", result.stdout)
                self.assertIn("Subject: /CN=Rigmeter throwaway code signer", result.stdout)
                self.assertIn("Timestamp Server Signature verification: ok", result.stdout)
                self.assertIn("Signature verification: ok", result.stdout)

    def test_signed_console_tool_runs_under_wine(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = run([os.path.join(ROOT, "scripts", "wine-exec"), BUILD, os.path.join(self.unpacked, "rigmeter-cli.exe"),
                      "--version"], env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), f"rigmeter-cli {project_version()}.0")

    def test_one_changed_byte_fails_verification(self):
        original = os.path.join(self.unpacked, "rigmeter.exe")
        with open(original, "rb") as file:
            data = bytearray(file.read())
        for position in (len(data) // 3, 0x200):  # inside the code, and in the first section's start
            with self.subTest(position=position):
                changed = bytearray(data)
                changed[position] ^= 0x01
                path = os.path.join(WORK, f"changed-{position}.exe")
                with open(path, "wb") as file:
                    file.write(changed)
                result = self.verify(path)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("MISMATCH", result.stdout)

    def test_wrong_password_writes_no_package(self):
        dist = os.path.join(WORK, "wrong-password")
        result = run([RELEASE, "--dist", dist, "--sign-pfx", self.pfx],
                     env=dict(os.environ, RIGMETER_SIGN_PASSWORD="not the password"))
        self.assertNotEqual(result.returncode, 0)
        self.assertFalse(os.path.exists(dist) and os.listdir(dist), "a package was written")
        self.assertNotIn("not the password", result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
