#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs accessibility_run.py against the window program on a real X server of its own (Xvfb) and
# a private D-Bus session bus, on which the accessibility bus (at-spi-bus-launcher) and its
# registry start when the test first asks for them, as on a desktop. Exits 77, which the test
# suite counts as skipped, when a piece is not installed or the bus cannot start.
# Usage: accessibility_session.sh <tolvarin> <accessibility_run.py>
set -euo pipefail
skip() {
    echo "accessibility_session: $1: skipped" >&2
    exit 77
}
# Debian's interpreter, which python3-pyatspi is installed for.
python=/usr/bin/python3
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed (Debian package xvfb)"
command -v dbus-run-session >/dev/null 2>&1 ||
    skip "dbus-run-session is not installed (Debian package dbus-daemon)"
[[ -x /usr/libexec/at-spi-bus-launcher ]] ||
    skip "at-spi-bus-launcher is not installed (Debian package at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null ||
    skip "pyatspi is not installed (Debian packages python3-pyatspi, gir1.2-atspi-2.0)"
dbus-run-session -- true 2>/dev/null || skip "no D-Bus session bus can start"
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    env -u WAYLAND_DISPLAY dbus-run-session -- "$python" "$2" "$1"
