#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and benchmarking need (only those
# not installed yet) and defines configure_and_build PRESET, which configures and builds a
# CMake preset. Sourced by run.sh, test.sh and check-install.sh; runs as root or through sudo.
# Sourced with --define-only, it only defines configure_and_build.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git clang-format
    qt6-base-dev qt6-svg-dev libgl-dev libnova-dev
    libplist-dev libplist-utils
    googletest libgtest-dev libgmock-dev libbenchmark-dev libhamlib-dev
    gpsd gpsd-clients libgps-dev libhamlib-utils
    clang-14 libclang-rt-14-dev
    python3 python3-ephem xvfb xauth
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core dbus-x11 xdotool
    libpugixml-dev
    gmt-gshhg-low gmt-gshhg-high gmt-gshhg-full libnetcdf-dev
    hamradio-files dump1090-mutability
    librsvg2-bin desktop-file-utils appstream lintian man-db file
    poppler-utils qpdf
)

install_missing() {
    local package sudo="" missing=()
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    ((${#missing[@]})) || return 0
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" "$@"
}

if [ "${1:-}" != --define-only ]; then install_missing; fi
