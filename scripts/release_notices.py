"""THIRD-PARTY-NOTICES.txt of the release: every library linked into the two programs, its version
and its licence.

Nothing here retypes a licence. Each text is cut at every run from the library's own source (the
headers the programs were compiled against) or from Debian's copyright file of the package that
provided it, and a copyright file's reference to /usr/share/common-licenses brings that text too.
A source that does not hold the expected text stops the release with a message.
"""
import os
import re
import subprocess
from dataclasses import dataclass
from typing import Callable, List

DOC = "/usr/share/doc"
MINGW_INCLUDE = "/usr/i686-w64-mingw32/include"
RULE = "=" * 78
THIN_RULE = "-" * 78


class NoticeError(Exception):
    pass


@dataclass
class Library:
    name: str
    version: str
    origin: str  # where the licence text below was taken from
    text: Callable[[], str]


def read(path):
    try:
        with open(path, encoding="utf-8") as file:
            return file.read()
    except OSError as error:
        raise NoticeError(f"cannot read {path}: {error.strerror}") from error


def package_version(package, field="Version"):
    """The installed version of a Debian package (field Version, or source:Version)."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${" + field + "}", package], capture_output=True, text=True)
    if result.returncode != 0 or not result.stdout:
        raise NoticeError(f"the Debian package {package} is not installed")
    return result.stdout


def locked_versions(lock_path):
    """The source package versions pinned in scripts/deps.lock."""
    versions = {}
    for line in read(lock_path).splitlines():
        if line and not line.startswith("#"):
            name, _, version = line.partition("=")
            versions[name.strip()] = version.strip()
    return versions


# Comments of C and C++ headers ------------------------------------------------------------------


def comment_lines(comment):
    """The lines of a /* */ comment without the comment marks and the leading '*' of each line."""
    body = comment.strip()
    body = re.sub(r"^/\*+", "", body)
    body = re.sub(r"\*+/$", "", body)
    lines = [re.sub(r"^\s*\*{1,2}(?= |$) ?", "", line).rstrip() for line in body.splitlines()]
    while lines and not lines[0].strip():
        lines.pop(0)
    while lines and not lines[-1].strip():
        lines.pop()
    if lines:
        lines[0] = lines[0].lstrip()
    return "\n".join(lines)


def first_comment(path, stop=None):
    """The header's first comment, up to the line that matches `stop` when given."""
    match = re.match(r"\s*(/\*.*?\*/)", read(path), re.S)
    if not match:
        raise NoticeError(f"{path} does not start with a comment")
    text = match.group(1)
    if stop:
        cut = re.search(stop, text, re.M)
        if not cut:
            raise NoticeError(f"the first comment of {path} has no line matching {stop}")
        text = text[: cut.start()]
    return comment_lines(text)


def last_comment(path):
    comments = re.findall(r"/\*.*?\*/", read(path), re.S)
    if not comments:
        raise NoticeError(f"{path} has no comment")
    return comment_lines(comments[-1])


# Debian copyright files -------------------------------------------------------------------------


@dataclass
class Paragraph:
    text: str
    fields: dict


def dep5_paragraphs(path):
    """The paragraphs of a machine-readable Debian copyright file, with their fields."""
    paragraphs = []
    for block in re.split(r"\n[ \t]*\n", read(path).strip("\n")):
        fields, key = {}, None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line
            else:
                key, _, value = line.partition(":")
                key = key.strip().lower()
                fields[key] = value.strip()
        paragraphs.append(Paragraph(block.strip("\n"), fields))
    return paragraphs


def licence_names(field):
    first = field.splitlines()[0] if field else ""
    return {name.strip().lower() for name in re.split(r"\s+(?:and|or)\s+|,", first) if name.strip()}


def dep5_text(path, wanted):
    """The paragraphs of the files that `wanted` accepts (called with each pattern of a Files
    field), then the stand-alone licence paragraphs that those paragraphs name."""
    paragraphs = dep5_paragraphs(path)
    chosen = [p for p in paragraphs if "files" in p.fields and any(wanted(f) for f in p.fields["files"].split())]
    if not chosen:
        raise NoticeError(f"{path} has no paragraph for the files of this library")
    names = set()
    for paragraph in chosen:
        names |= licence_names(paragraph.fields.get("license", ""))
    standalone = [
        p for p in paragraphs if "files" not in p.fields and "license" in p.fields and
        licence_names(p.fields["license"]) & names
    ]
    found = set().union(*(licence_names(p.fields["license"]) for p in standalone)) if standalone else set()
    for paragraph in chosen:
        has_body = "\n" in paragraph.fields.get("license", "")
        missing = licence_names(paragraph.fields.get("license", "")) - found
        if missing and not has_body:
            raise NoticeError(f"{path} gives no text for the licence {', '.join(sorted(missing))}")
    return "\n\n".join(p.text for p in chosen + standalone)


def lines_between(path, first, last):
    """The lines of `path` from the one that starts with `first` to the one that ends with `last`."""
    lines = read(path).splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.startswith(first))
        end = next(i for i in range(start, len(lines)) if lines[i].rstrip().endswith(last))
    except StopIteration:
        raise NoticeError(f"{path} has no text from '{first}' to '{last}'") from None
    return "\n".join(lines[start:end + 1])


def with_common_licences(text):
    """`text` followed by every file of /usr/share/common-licenses that it refers to, once each."""
    seen = []
    for name in re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])", text):
        path = os.path.realpath(os.path.join("/usr/share/common-licenses", name))
        if path not in seen:
            seen.append(path)
    for path in seen:
        text += f"\n\n{THIN_RULE}\n{path}:\n\n" + read(path).strip("\n")
    return text


# The libraries ----------------------------------------------------------------------------------


def libraries(deps_dir, lock_path):
    """Every library linked into rigmeter.exe and rigmeter-cli.exe, in the order of the notices.

    deps_dir is the cache folder of scripts/deps-win32, which keeps the headers of the pinned
    sources the libraries were built from.
    """
    lock = locked_versions(lock_path)
    include = os.path.join(deps_dir, "win32", "include")
    xlsxwriter_source = package_version("libxlsxwriter-dev", "source:Version")
    if xlsxwriter_source != lock["libxlsxwriter"]:
        raise NoticeError(f"libxlsxwriter-dev {xlsxwriter_source} is installed, but the programs link "
                          f"libxlsxwriter {lock['libxlsxwriter']}: install that version for its copyright file")
    mingw = package_version("mingw-w64-i686-dev")
    gcc = package_version("g++-mingw-w64-i686-posix")
    zlib = package_version("libz-mingw-w64-dev")
    json = package_version("nlohmann-json3-dev")

    def xlsxwriter_files(pattern):
        return pattern == "*" or pattern.startswith(("third_party/md5/", "third_party/tmpfileplus/", "include/"))

    def crt_files(pattern):
        return pattern == "*" or pattern.startswith("mingw-w64-crt/")

    def winpthreads_files(pattern):
        return pattern.startswith("mingw-w64-libraries/winpthreads/") and "/tests" not in pattern

    def json_files(pattern):
        return pattern == "*" or pattern.startswith("include/")

    gcc_copyright = f"{DOC}/gcc-mingw-w64-base/copyright"
    return [
        Library("libxlsxwriter", f"{lock['libxlsxwriter']} (Debian source package libxlsxwriter)",
                f"{DOC}/libxlsxwriter-dev/copyright, Debian's copyright file of that source package",
                lambda: with_common_licences(dep5_text(f"{DOC}/libxlsxwriter-dev/copyright", xlsxwriter_files))),
        Library("minizip", f"{lock['zlib']} (contrib/minizip of the Debian source package zlib)",
                "the comment at the top of minizip's zip.h",
                lambda: first_comment(os.path.join(include, "minizip", "zip.h"))),
        Library("zlib", f"{zlib} (Debian package libz-mingw-w64-dev)",
                f"the comment at the top of zlib.h ({MINGW_INCLUDE}/zlib.h)",
                lambda: first_comment(os.path.join(MINGW_INCLUDE, "zlib.h"))),
        Library("SQLite", f"{lock['sqlite3']} (Debian source package sqlite3)",
                "the comment at the top of sqlite3.h",
                lambda: first_comment(os.path.join(include, "sqlite3.h"), stop=r"^\*{10,}")),
        Library("pugixml", f"{lock['pugixml']} (Debian source package pugixml)",
                "the comment at the end of pugixml.hpp",
                lambda: last_comment(os.path.join(include, "pugixml.hpp"))),
        Library("nlohmann/json", f"{json} (Debian package nlohmann-json3-dev)",
                f"{DOC}/nlohmann-json3-dev/copyright, Debian's copyright file",
                lambda: dep5_text(f"{DOC}/nlohmann-json3-dev/copyright", json_files)),
        Library("libstdc++ and libgcc (GCC runtime)", f"{gcc} (Debian package g++-mingw-w64-i686-posix)",
                f"{gcc_copyright}, Debian's copyright file",
                lambda: with_common_licences(
                    lines_between(gcc_copyright, "GCC is Copyright", "- libvtv") + "\n\n" +
                    lines_between(gcc_copyright, "GCC RUNTIME LIBRARY EXCEPTION", "requirements of the license of GCC."))),
        Library("MinGW-w64 runtime", f"{mingw} (Debian package mingw-w64-i686-dev)",
                f"{DOC}/mingw-w64-i686-dev/copyright, Debian's copyright file",
                lambda: dep5_text(f"{DOC}/mingw-w64-i686-dev/copyright", crt_files)),
        Library("winpthreads", f"{mingw} (Debian package mingw-w64-i686-dev)",
                f"{DOC}/mingw-w64-i686-dev/copyright, Debian's copyright file",
                lambda: dep5_text(f"{DOC}/mingw-w64-i686-dev/copyright", winpthreads_files)),
    ]


def notices(version, deps_dir, lock_path):
    """The whole text of THIRD-PARTY-NOTICES.txt, with Unix line ends."""
    entries = libraries(deps_dir, lock_path)
    out = [
        f"Third-party software in Rigmeter {version}",
        "",
        "rigmeter.exe and rigmeter-cli.exe each contain the libraries below, linked into the program",
        "file. Each entry names the library, its version and where its licence text was taken from,",
        "then gives that text as the library's source or Debian's copyright file states it.",
        "",
    ]
    out += [f"{number:2}. {entry.name}" for number, entry in enumerate(entries, 1)]
    for number, entry in enumerate(entries, 1):
        text = entry.text().strip("\n")
        out += ["", RULE, f"{number}. {entry.name}", f"Version: {entry.version}", f"Licence text from: {entry.origin}",
                THIN_RULE, "", text]
    return "\n".join(out) + "\n"
