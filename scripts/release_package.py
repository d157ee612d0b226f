#!/usr/bin/env python3
"""Writes the release zip: both programs, the settings file, README.txt and THIRD-PARTY-NOTICES.txt.

Usage: release_package.py --version V --date EPOCH --exes DIR --deps DIR --out FILE.zip
  --exes  folder with rigmeter.exe and rigmeter-cli.exe as they ship (signed or not)
  --deps  the cache folder of scripts/deps-win32
  --date  seconds since 1970 (UTC) that every entry carries as its time

The zip's bytes depend on these inputs alone: the entries come in a fixed order with the given
time, fixed permissions and the same compression, and the texts have Windows line ends.
"""
import argparse
import os
import struct
import sys
import time
import zipfile

import release_notices

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXES = ("rigmeter.exe", "rigmeter-cli.exe")
MAX_EXE_SIZE = 4 * 1024 * 1024


class PackageError(Exception):
    pass


def checked_exe(path):
    """The bytes of a program that is fit to ship: a PE file without a symbol table, at most 4 MiB."""
    with open(path, "rb") as file:
        data = file.read()
    if len(data) > MAX_EXE_SIZE:
        raise PackageError(f"{path} has {len(data)} bytes, more than the {MAX_EXE_SIZE} a program may have")
    if data[:2] != b"MZ" or len(data) < 0x40:
        raise PackageError(f"{path} is not a Windows program")
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise PackageError(f"{path} is not a Windows program")
    symbols, symbol_count = struct.unpack_from("<II", data, header + 12)
    if symbols or symbol_count:
        raise PackageError(f"{path} still has its symbol table: build the Release configuration")
    return data


def windows_text(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def readme(version):
    with open(os.path.join(ROOT, "resources", "release", "README.txt"), encoding="utf-8") as file:
        return file.read().replace("@VERSION@", version)


def write_zip(path, entries, epoch):
    """Writes `entries` (name, bytes) in their order, each with the time `epoch` and mode 0644."""
    date_time = time.gmtime(epoch)[:6]
    if date_time[0] < 1980:
        raise PackageError("a zip cannot hold times before 1980")
    partial = path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # the permissions below are Unix ones
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True, type=int)
    parser.add_argument("--exes", required=True)
    parser.add_argument("--deps", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    try:
        entries = [(name, checked_exe(os.path.join(args.exes, name))) for name in EXES]
        with open(os.path.join(ROOT, "resources", "rigmeter.pvs"), "rb") as file:
            entries.append(("rigmeter.pvs", file.read()))
        entries.append(("README.txt", windows_text(readme(args.version))))
        notices = release_notices.notices(args.version, args.deps, os.path.join(ROOT, "scripts", "deps.lock"))
        entries.append(("THIRD-PARTY-NOTICES.txt", windows_text(notices)))
        write_zip(args.out, entries, args.date)
    except (PackageError, release_notices.NoticeError, OSError) as error:
        print(f"release_package: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
