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
