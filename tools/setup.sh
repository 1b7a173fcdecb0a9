#!/usr/bin/env bash
# Shared set-up of tools/run and tools/test: install missing Debian packages, configure the build.
# Sourced, not run.

tallowmere_ensure_packages() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# xvfb and xauth: tools/run without a display, and the tests on a private X server, which start their own
# Xvfb; libxcb1-dev: those tests type at a program's windows there.
TALLOWMERE_PACKAGES=(cmake ninja-build g++ qt6-base-dev libfontconfig-dev libqt6svg6 libqt6sql6-sqlite libsqlite3-dev ffmpeg libbenchmark-dev dbus xvfb xauth libxcb1-dev)

tallowmere_configure() {
    local root=$1 build=$2
    shift 2
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
}
