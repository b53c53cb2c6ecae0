#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Tolvarin into BUILD_DIR (default: build/ in the clone) with the
# configure preset PRESET of CMakePresets.json (default: release). Extra arguments go to cmake's
# configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
cmake -S "$root" --preset "${PRESET:-release}" -B "$build_dir" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
