#!/usr/bin/env bash
# Checks a package that the Windows build wrote (DIR/checked.qvz, with the logs it holds in
# DIR/logs and their entry-name prefix in DIR/entry-prefix.txt) with the zip tools support staff use:
# unzip, 7-Zip and Python's zipfile must list it, refuse a wrong password (unzip, 7-Zip), and
# extract every log unchanged under its name.
set -euo pipefail
# Entry names may hold any character: the tools show them in the locale's encoding.
export LC_ALL=C.UTF-8
dir=$1
package=$dir/checked.qvz
password='Qu4ilM0ssyHarb0rW@kesB3foreDawn'
prefix=$(cat "$dir/entry-prefix.txt")
unzip -l "$package" >/dev/null
7z l "$package" >/dev/null
if unzip -p -P wrong "$package" >/dev/null 2>&1; then echo "unzip extracted with a wrong password" >&2; exit 1; fi
if 7z t -pwrong "$package" >/dev/null 2>&1; then echo "7-Zip accepted a wrong password" >&2; exit 1; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
7z x -y -p"$password" -o"$out/7z" "$package" >/dev/null
for log in "$dir"/logs/*; do
    name=$prefix$(basename "$log")
    cmp <(unzip -p -P "$password" "$package" "$name") "$log"
    cmp "$out/7z/$name" "$log"
done
python3 - "$package" "$password" "$prefix" "$dir/logs" <<'PY'
import os, sys, zipfile
package, password, prefix, logs = sys.argv[1:]
with zipfile.ZipFile(package) as archive:
    for log in sorted(os.listdir(logs)):
        with open(os.path.join(logs, log), "rb") as original:
            if archive.read(prefix + log, pwd=password.encode()) != original.read():
                sys.exit(f"python: {prefix + log} differs")
PY
echo "package sound: $(ls "$dir"/logs | wc -l) logs extracted unchanged by unzip, 7-Zip and Python"
