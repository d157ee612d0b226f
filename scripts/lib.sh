# Shared by the scripts in this folder: package installation and the dependency cache.
# shellcheck shell=bash

RIGMETER_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages a fresh Debian 12 machine lacks for building and testing.
RIGMETER_PACKAGES=(
    cmake g++ clang clang-format libclang-rt-14-dev pkg-config
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev
    wine wine32:i386 xvfb x11-apps x11-utils fonts-liberation imagemagick xdotool
    libxlsxwriter-dev libsqlite3-dev libpugixml-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
    dpkg-dev tcl unzip p7zip-full python3 python3-openpyxl nlohmann-json3-dev python3-jsonschema
    osslsigncode openssl
)

log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages above that are missing; does nothing when all are present.
install_packages() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        log "enabling the i386 architecture for 32-bit Wine"
        as_root dpkg --add-architecture i386
        as_root apt-get update -qq
    fi
    local missing=()
    local pkg
    for pkg in "${RIGMETER_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The cache folder of the current dependency set: one folder per content of deps.lock.
deps_dir() {
    local set
    set=$(sha1sum "$RIGMETER_ROOT/scripts/deps.lock" | cut -c1-12)
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/rigmeter/deps-$set"
}

# Wine settings shared by every script: quiet, 32-bit prefix inside the given build folder.
# RIGMETER_WINDOWS_VERSION (a Wine version name such as win10) selects a prefix of its own in which
# Wine reports that Windows version; unset, the prefix reports Wine's default (Windows 7).
wine_env() {
    export WINEDEBUG=-all
    export WINEARCH=win32
    export WINEPREFIX="$1/wineprefix${RIGMETER_WINDOWS_VERSION:+-$RIGMETER_WINDOWS_VERSION}"
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# Makes the prefix that wine_env chose for BUILD_DIR, once, and brings it up to date when
# scripts/wine-prefix.reg has changed since (the marker file holds the settings it was made with).
# Runs under a lock, so that tests that start at once make it only once.
ensure_wine_prefix() {
    local build_dir=$1 settings ready made
    settings="$RIGMETER_ROOT/scripts/wine-prefix.reg"
    ready="$WINEPREFIX/.rigmeter-ready"
    made=$(sha1sum <"$settings" | cut -c1-12)${RIGMETER_WINDOWS_VERSION:+-$RIGMETER_WINDOWS_VERSION}
    [ "$(cat "$ready" 2>/dev/null)" = "$made" ] && return 0
    mkdir -p "$build_dir"
    (
        flock 9
        [ "$(cat "$ready" 2>/dev/null)" = "$made" ] && exit 0
        [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
        wine regedit /S "$settings" >/dev/null 2>&1
        if [ -n "${RIGMETER_WINDOWS_VERSION:-}" ]; then
            wine reg add 'HKCU\Software\Wine' /v Version /d "$RIGMETER_WINDOWS_VERSION" /f >/dev/null 2>&1
        fi
        echo "$made" >"$ready"
    ) 9>"$build_dir/.wineprefix.lock"
}

# Source entries are copied from the machine's own Debian entry, so no host name is written here.
enable_source_entries() {
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
        return 0
    fi
    local entry=/etc/apt/sources.list.d/debian.sources
    if [ -f "$entry" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$entry" | as_root tee /etc/apt/sources.list.d/rigmeter-deb-src.sources >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee /etc/apt/sources.list.d/rigmeter-deb-src.list >/dev/null
    fi
    as_root apt-get update -qq
}

# The pugixml source the fuzz build compiles with the fuzzer's instrumentation: the pinned Debian
# source of deps.lock, kept in the dependency cache beside the built libraries.
pugixml_source_dir() { echo "$(deps_dir)/source/pugixml"; }

# Copies pugixml's source files from an unpacked source package's src folder into the cache.
keep_pugixml_source() {
    local dest
    dest=$(pugixml_source_dir)
    mkdir -p "$dest"
    cp "$1"/pugixml.cpp "$1"/pugixml.hpp "$1"/pugiconfig.hpp "$dest/"
}

# Fetches the pinned pugixml source into the cache when a cache made before it was kept lacks it.
ensure_pugixml_source() {
    [ -f "$(pugixml_source_dir)/pugixml.cpp" ] && return 0
    local version work
    version=$(sed -n 's/^pugixml=//p' "$RIGMETER_ROOT/scripts/deps.lock")
    work=$(mktemp -d)
    enable_source_entries
    log "fetching pugixml=$version for the fuzz build"
    if ! (cd "$work" && apt-get source -qq "pugixml=$version" >/dev/null 2>&1); then
        rm -rf "$work"
        echo "apt-get source failed for pugixml=$version" >&2
        return 1
    fi
    keep_pugixml_source "$(find "$work" -maxdepth 1 -type d -name 'pugixml-*' | head -n 1)/src"
    rm -rf "$work"
}
