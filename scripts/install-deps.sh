#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building and testing Tolvarin need, when any is missing.
# Extra arguments name further packages to install the same way (CI adds its checking tools).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools libqt6sql6-sqlite libasound2-dev
    # Qt Charts' CMake files also ask for Qt OpenGL's.
    qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
    libgtest-dev libgmock-dev libcli11-dev
    libopenmpi-dev openmpi-bin
    # The drive's device by udev's names; udev's hardware database names the tests' devices.
    libudev-dev udev
    fonts-dejavu-core help2man python3 python3-jsonschema
    # The metrics file is checked with the OpenMetrics parser a collector uses.
    python3-prometheus-client
    # The chart tests draw under a real X server and open their SVG in a real renderer.
    xvfb xauth librsvg2-bin
    # The window program driven through its accessibility tree on a private session bus.
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-daemon
    # Tests that fill an exFAT image through FUSE until it refuses.
    exfatprogs exfat-fuse
    # The simulated card of the read-back tests: a FUSE file system that slows, garbles, drops
    # and refuses copies on request.
    python3-fusepy fuse3
    # The report page loaded in a real browser, headless, and read by a strict HTML checker.
    chromium python3-html5lib
    # tolvarin-mpi's jobs across hosts made of network namespaces (unshare is util-linux's).
    iproute2
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages: ${missing[*]}; run this as root or install them." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
