#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a window test on a real X server of its own (Xvfb), through Qt's xcb platform.
# Exits 77, which the test suite counts as skipped, where xvfb-run is not installed.
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "under_xvfb: xvfb-run is not installed (Debian package xvfb): skipped" >&2
    exit 77
fi
# The private X server belongs to no desktop session, so there is no session bus either; said
# so, libdbus does not try to start one for Qt (and keeps nothing it allocated for that).
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
