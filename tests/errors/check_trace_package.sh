#!/usr/bin/env bash
# Checks a package that the Windows build wrote (DIR/checked.qvz, with the logs it holds in
# DIR/logs and their entry-name prefix in DIR/entry-prefix.txt) with the zip tools support staff use:
# unzip and 7-Zip must list it, refuse a wrong password, and extract every log unchanged.
set -euo pipefail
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
echo "package sound: $(ls "$dir"/logs | wc -l) logs extracted unchanged by unzip and 7-Zip"
