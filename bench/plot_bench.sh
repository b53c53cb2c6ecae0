#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `tolvarin-cli plot` of result documents of one run of many passes (written by
# tolvarin-bench-plot-document): the median seconds of each size, the seconds per 1000 passes and
# their ratio to the smallest size's (1.0 where the cost grows in step with the passes; above it,
# faster than the passes). With --against, another build's tolvarin-cli (the one before a change,
# say) draws the same documents in alternating order, and the ratio of the two is printed too.
#
# Usage: bench/plot_bench.sh [BUILD_DIR] [options]
#   BUILD_DIR        the CMake build folder (default: <repo>/build)
#   --passes "N..."  the documents' passes (default: "1000 5000 10000 60000")
#   --portions N     portions a pass (default 10)
#   --rounds N       drawings of each document by each program (default 3)
#   --format F       svg or png (default svg)
#   --against DIR    another build folder whose tolvarin-cli draws the same documents
#   --timeout S      a drawing that takes longer is stopped and shown as ">S" (default 300)
set -euo pipefail

BENCH_NAME=plot_bench
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$script_dir/bench_lib.sh"

build_dir="$(dirname "$script_dir")/build"
if [[ $# -gt 0 && "$1" != --* ]]; then
    [[ -n "$1" ]] && build_dir=$1
    shift
fi
pass_counts="1000 5000 10000 60000"
portions=10
rounds=3
format=svg
against=""
limit=300
while [[ $# -gt 0 ]]; do
    case "$1" in
    --passes) pass_counts=$2 ;;
    --portions) portions=$(count_arg "$1" "$2") ;;
    --rounds) rounds=$(count_arg "$1" "$2") ;;
    --format) format=$2 ;;
    --against) against=$2 ;;
    --timeout) limit=$(count_arg "$1" "$2") ;;
    -h | --help)
        sed -n '3,16p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) die "unknown option: $1" ;;
    esac
    shift 2 || die "$1 needs a value"
done
[[ "$format" == svg || "$format" == png ]] || die "--format is svg or png, not \"$format\""
for passes in $pass_counts; do count_arg --passes "$passes" >/dev/null; done

bench_init "$build_dir"
writer="$(cd "$build_dir" && pwd)/bench/tolvarin-bench-plot-document"
[[ -x "$writer" ]] || die "$writer not found: build the benchmarks first"
other=""
if [[ -n "$against" ]]; then
    other="$against/cli/tolvarin-cli"
    [[ -x "$other" ]] || die "tolvarin-cli not found in $against/cli"
fi

# The seconds one drawing of `document` by `program` takes; ">limit" when it was stopped.
draw_seconds() { # program, document
    local start end status=0
    start=$(date +%s.%N)
    timeout "$limit" "${cli_locale[@]}" "$1" plot "$2" -o "$tmp_dir/picture.$format" \
        >/dev/null 2>"$tmp_dir/err" || status=$?
    end=$(date +%s.%N)
    if [[ $status -eq 124 ]]; then
        printf '>%s' "$limit"
        return
    fi
    [[ $status -eq 0 ]] || die "$1 plot $2 failed ($status): $(cat "$tmp_dir/err")"
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

# The median of timings, ">limit" once any drawing was stopped.
median_seconds() {
    local value
    for value in "$@"; do
        if [[ "$value" == ">"* ]]; then
            printf '%s' "$value"
            return
        fi
    done
    median "$@"
}

per_thousand() { # seconds, passes
    if [[ "$1" == ">"* ]]; then
        printf 'n/a'
    else
        awk -v s="$1" -v n="$2" 'BEGIN { printf "%.3f", s * 1000 / n }'
    fi
}

echo "tolvarin-cli plot, $portions portions a pass, $format, median of $rounds"
[[ -n "$other" ]] && echo "against: $other"
header="passes  document_MB  seconds  s_per_1000_passes  growth"
[[ -n "$other" ]] && header+="  against_seconds  ratio"
echo "$header"
first_rate=""
for passes in $pass_counts; do
    document="$tmp_dir/run-$passes.json"
    "$writer" "$document" "$passes" "$portions"
    size=$(awk -v b="$(stat -c %s "$document")" 'BEGIN { printf "%.1f", b / 1048576 }')
    own=()
    theirs=()
    for ((round = 0; round < rounds; round++)); do
        if [[ -n "$other" && $((round % 2)) -eq 1 ]]; then
            theirs+=("$(draw_seconds "$other" "$document")")
            own+=("$(draw_seconds "$cli" "$document")")
        else
            own+=("$(draw_seconds "$cli" "$document")")
            [[ -n "$other" ]] && theirs+=("$(draw_seconds "$other" "$document")")
        fi
        # A drawing stopped by the limit is not tried again.
        [[ ${#theirs[@]} -gt 0 && "${theirs[-1]}" == ">"* ]] && break
    done
    seconds=$(median_seconds "${own[@]}")
    rate=$(per_thousand "$seconds" "$passes")
    [[ -z "$first_rate" ]] && first_rate=$rate
    line="$passes  $size  $seconds  $rate  $(fmt_ratio "$(ratio "$rate" "$first_rate")")"
    if [[ -n "$other" ]]; then
        theirs_seconds=$(median_seconds "${theirs[@]}")
        if [[ "$theirs_seconds" == ">"* ]]; then
            line+="  $theirs_seconds  <$(ratio "$seconds" "${theirs_seconds#>}")"
        else
            line+="  $theirs_seconds  $(fmt_ratio "$(ratio "$seconds" "$theirs_seconds")")"
        fi
    fi
    echo "$line"
    rm -f -- "$document"
done
