#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What timing every copy (tolvarin-cli --latency) costs: the creation rate with and without it,
# run after run in turns on the same file system, and their ratio, for the single copy loop and
# for writer threads. The timed copies should keep at least 98 % of the rate by the median of the
# pairs on the fastest portions and on the average portion; the script says whether they did and
# exits 1 when they did not.
#
# Usage: bench/latency_cost.sh [OPTIONS] [BUILD_DIR] [FOLDER] [PAIRS]
#   --fs LIST        file systems made for the run, from tmpfs,ext4 (default: both); they need
#                    root (without it tmpfs is /dev/shm and ext4 is left out)
#   --image-dir DIR  folder of the ext4 loop image (default: /var/tmp, a disk)
#   --pairs N        runs with and without the option, taken in turns (default: 11)
#   --threads LIST   writer counts, each a row of its own: 0 for the single copy loop (no
#                    --threads), N for --threads N (default: 0,1,2,4,8)
#   BUILD_DIR        the CMake build folder (default: <repo>/build)
#   FOLDER           measure in a scratch folder made inside this one instead of --fs
#   PAIRS            the same as --pairs
#
# A run is 10000 files a portion of 512 bytes, 5 portions, 3 passes, the precise clock. Its rates
# are 10000 over the overall average portion time of its result document (portion 1 of every
# pass left out, as the analysis leaves it out) and over its fastest portion. Each pair's ratios
# are taken within the pair, and the pairs alternate which run goes first, so that drifts of a
# busy machine fall on both alike.
set -euo pipefail
shopt -s inherit_errexit
BENCH_NAME=latency_cost
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$script_dir/bench_lib.sh"

FS_LIST=tmpfs,ext4
IMAGE_DIR=/var/tmp
PAIRS=11
THREADS=0,1,2,4,8
SIZE=512
FILES=10000
PORTIONS=5
PASSES=3

usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }
positional=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --fs) FS_LIST=${2:?--fs takes a list}; shift ;;
        --image-dir) IMAGE_DIR=${2:?--image-dir takes a folder}; shift ;;
        --pairs) PAIRS=$(count_arg "$1" "${2:-}"); shift ;;
        --threads) THREADS=${2:?--threads takes a list}; shift ;;
        -h | --help) usage; exit 0 ;;
        -*) die "unknown option $1 (see --help)" ;;
        *) positional+=("$1") ;;
    esac
    shift
done
[[ ${#positional[@]} -le 3 ]] || die "too many arguments (see --help)"
[[ ${#positional[@]} -lt 3 ]] || PAIRS=$(count_arg PAIRS "${positional[2]}")
[[ $PAIRS -ge 1 ]] || die "at least one pair"
IFS=, read -r -a thread_counts <<<"$THREADS"
for n in "${thread_counts[@]}"; do count_arg --threads "$n" >/dev/null; done
command -v python3 >/dev/null || die "python3 is needed to read the result documents"

bench_init "${positional[0]:-$script_dir/../build}"

if [[ ${#positional[@]} -ge 2 ]]; then
    [[ -d "${positional[1]}" ]] || die "no such folder: ${positional[1]}"
    point=$(mktemp -d "${positional[1]}/tolvarin-latency.XXXXXX")
    scratch+=("$point")
    targets+=("$(findmnt -n -o FSTYPE -T "$point" | tail -n 1) (${positional[1]})|$point")
else
    files_pass=$((FILES * PORTIONS))
    # A pass's files at a block or more each, twice over, and room for the metadata.
    fs_bytes=$((files_pass * 2 * (SIZE + 4096) + 256 * 1024 * 1024))
    IFS=, read -r -a fs_names <<<"$FS_LIST"
    for name in "${fs_names[@]}"; do
        case "$name" in
            tmpfs) make_tmpfs "$fs_bytes" ;;
            ext4) make_ext4 "$fs_bytes" $((files_pass * 3 + 10000)) ;;
            *) die "--fs: unknown file system \"$name\" (tmpfs, ext4)" ;;
        esac
    done
fi
[[ ${#targets[@]} -gt 0 ]] || die "nothing to measure"

# Two rates of one run on `drive` with `threads` writers (0: the single copy loop), from its
# result document on standard output: files a portion over the overall average portion time, and
# over the fastest portion of the run. Another program's work on the machine only ever lengthens
# a portion, so the fastest one is the nearest to the copy loop's own cost, and the steadier
# figure on a busy machine.
rates() { # drive, threads, extra options...
    local drive=$1 threads=$2 workload=()
    shift 2
    [[ $threads -gt 0 ]] && workload=(--threads "$threads")
    rm -rf -- "$tmp_dir/program"
    mkdir -p "$tmp_dir/program"
    "${cli_locale[@]}" "$cli" --no-history --precise-clock --no-log-full --size "$SIZE" \
        --files-portion "$FILES" --portion-count "$PORTIONS" --passes "$PASSES" \
        --drive "$drive" --program-folder "$tmp_dir/program" --output-format json \
        "${workload[@]}" "$@" \
        >"$tmp_dir/run.json" 2>"$tmp_dir/run.err" || {
        note "tolvarin-cli failed:"
        cat "$tmp_dir/run.err" >&2
        return 1
    }
    python3 -c 'import sys
sys.path.insert(0, sys.argv[4])
import document_figures
run = document_figures.runs(sys.argv[1])[0]
assert run["outcome"]["result"] == "completed", run["outcome"]
assert (run["latency"] is not None) == (sys.argv[3] == "timed"), "latency block"
files = int(sys.argv[2])
assert sys.argv[3] == "plain" or run["latency"]["copies"] > 0, "no copy timed"
fastest = min(s for p in document_figures.pass_portion_seconds(run) for s in p[1:])
print(files / run["analysis"]["overall_average_seconds"], files / fastest)' \
        "$tmp_dir/run.json" "$FILES" "$([[ $# -gt 0 ]] && echo timed || echo plain)" "$script_dir"
}

echo "tolvarin-cli $("$cli" --version | head -n 1 | awk '{print $NF}'): $FILES files of $SIZE" \
    "bytes a portion, $PORTIONS portions, $PASSES passes, precise clock; $PAIRS pairs"
summary=()
beyond=0
for target in "${targets[@]}"; do
    for threads in "${thread_counts[@]}"; do
        label=${target%%|*}
        drive=${target#*|}
        writers="single loop"
        [[ $threads -gt 0 ]] && writers="--threads $threads"
        label="$label, $writers"
        echo "== $label (files/s: average portion, fastest portion;" \
            "load $(cut -d ' ' -f 1-3 /proc/loadavg))"
        plain=()
        timed=()
        ratios=()
        plain_best=()
        timed_best=()
        ratios_best=()
        for ((i = 1; i <= PAIRS; ++i)); do
            if ((i % 2)); then
                plain_run=$(rates "$drive" "$threads")
                timed_run=$(rates "$drive" "$threads" --latency)
            else
                timed_run=$(rates "$drive" "$threads" --latency)
                plain_run=$(rates "$drive" "$threads")
            fi
            read -r p pb <<<"$plain_run"
            read -r t tb <<<"$timed_run"
            plain+=("$p")
            timed+=("$t")
            ratios+=("$(ratio "$t" "$p")")
            plain_best+=("$pb")
            timed_best+=("$tb")
            ratios_best+=("$(ratio "$tb" "$pb")")
            printf '  pair %2d: without %7s %7s  with %7s %7s  ratios %s %s\n' "$i" \
                "$(fmt_rate "$p")" "$(fmt_rate "$pb")" "$(fmt_rate "$t")" "$(fmt_rate "$tb")" \
                "${ratios[-1]}" "${ratios_best[-1]}"
        done
        r=$(awk -v r="$(median "${ratios[@]}")" 'BEGIN { printf "%.3f", r }')
        rb=$(awk -v r="$(median "${ratios_best[@]}")" 'BEGIN { printf "%.3f", r }')
        verdict=within
        awk -v r="$r" -v rb="$rb" 'BEGIN { exit !(r >= 0.98 && rb >= 0.98) }' ||
            { verdict=beyond; beyond=1; }
        summary+=("$(printf '%-42s %8s %8s %6s  %8s %8s %6s  %s 2 %%' "$label" \
            "$(fmt_rate "$(median "${plain[@]}")")" "$(fmt_rate "$(median "${timed[@]}")")" "$r" \
            "$(fmt_rate "$(median "${plain_best[@]}")")" "$(fmt_rate "$(median "${timed_best[@]}")")" \
            "$rb" "$verdict")")
    done
done

echo
printf '%-42s %24s  %24s\n' "" "average portion" "fastest portion"
printf '%-42s %8s %8s %6s  %8s %8s %6s\n' "file system" without with ratio without with ratio
printf '%s\n' "${summary[@]}"
echo "(files/s: medians of the runs; ratio: median of the pairs' with/without; the verdict is"
echo " on both ratios; load now $(cut -d ' ' -f 1-3 /proc/loadavg))"
exit "$beyond"
