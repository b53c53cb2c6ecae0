#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the files per second of runs with the chart window open and following the run against
# runs without it, on the same folder, in alternating pairs. Exits 1 when the chart costs more
# than 2 %.
#
# Usage: bench/run_chart_bench.sh [BUILD_DIR] [FOLDER ...]
#   BUILD_DIR  the CMake build folder (default: <repo>/build; "" also means the default)
#   FOLDER     where to measure (default: /dev/shm); a scratch folder is made and removed in each.
#   PAIRS      in the environment: pairs of runs per folder (default 7).
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$script_dir")
build_dir=${1:-}
[[ -n "$build_dir" ]] || build_dir="$repo_dir/build"
shift || true
folders=("$@")
[[ ${#folders[@]} -gt 0 ]] || folders=(/dev/shm)

bench="$build_dir/bench/tolvarin-bench-live-chart"
if [[ ! -x "$bench" ]]; then
    echo "run_chart_bench: $bench not found: build the window program first" >&2
    exit 2
fi

status=0
for folder in "${folders[@]}"; do
    work=$(mktemp -d "$folder/tolvarin-chart-bench.XXXXXX")
    # shellcheck disable=SC2064  # the folder is fixed now
    trap "rm -rf --one-file-system -- '$work'" EXIT
    fstype=$(stat -f -c %T "$work" 2>/dev/null || echo "?")
    echo "Folder: $work ($fstype)"
    "$bench" "$work" "${PAIRS:-7}" || status=$?
    rm -rf --one-file-system -- "$work"
    trap - EXIT
done
exit "$status"
