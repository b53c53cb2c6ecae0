#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test. Extra arguments go to cmake's
# configure step; PRESET names the configure preset (default: release), BUILD_DIR the build
# folder (default: build/ in the clone), as in scripts/build.sh; TEST_JOBS the number of tests run
# at once (default: one a core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
BUILD_DIR="$build_dir" "$root/scripts/build.sh" "$@"
cd "$build_dir"
ctest --output-on-failure --timeout 600 -j "${TEST_JOBS:-$(nproc)}"
