#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tolvarin's workloads side by side with their references on the same file system, in one run
# of alternating rounds, as ratios:
# - one writer: tolvarin-cli as it is and with its workload engine (--threads 1) against the
#   minimal openat/write/close loop (raw_create_loop.cpp);
# - several writers: tolvarin-cli --threads N against fs_mark -t N, without sync (-S 0) and with
#   fsync before close (-S 1, --sync fsync), each in one folder a writer and with subfolders
#   (fs_mark -D/-N, tolvarin --files-per-dir).
#   The two count a portion's time differently: tolvarin from the moment every writer may start
#   to the moment the slowest has finished, fs_mark over the mean of its threads' own times
#   (files / mean thread time), which a thread that the scheduler holds back counts only in part.
#   So tolvarin's rate is printed twice: by its own rule, and by fs_mark's rule from the writers'
#   own portion times in its result document; the ratio of the second compares like with like.
#
# Usage: bench/workload_bench.sh [OPTIONS] [BUILD_DIR]
#   --fs LIST        file systems from tmpfs,ext4 (default: both); both are made for the run and
#                    need root (without it tmpfs is /dev/shm and ext4 is left out)
#   --image-dir DIR  folder of the ext4 loop image (default: /var/tmp, a disk)
#   --mode MODE      single, threads or all (default: all)
#   --threads LIST   writer counts (default: 4,8)
#   --sync LIST      sync rows of the threads mode from none,fsync (default: both)
#   --rounds N       alternating rounds (default: 2); medians are taken over the rounds
#   --warm-up N      rounds run before them and not counted (default: 1): the first heavy use
#                    of a fresh loop image (its blocks taken on the disk below for the first
#                    time) and the previous workload's state are paid for there, not by
#                    whichever contender happens to run first
#   --size BYTES     file size (default: 512)
#   --files N        files a writer copies in a portion without sync (default: 10000)
#   --sync-files N   files a portion with fsync, all writers together (default: 10000)
#
# Rates on a busy machine vary between runs: compare the figures of one invocation, and raise
# --rounds for steadier medians.
set -euo pipefail
shopt -s inherit_errexit
BENCH_NAME=workload_bench
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$script_dir/bench_lib.sh"

FS_LIST=tmpfs,ext4
IMAGE_DIR=/var/tmp
MODE=all
THREADS=4,8
SYNC_LIST=none,fsync
ROUNDS=2
WARM_UP=1
SIZE=512
FILES=10000
SYNC_FILES=10000
PORTIONS=5      # a pass of tolvarin, loops of fs_mark; the first is left out of both rates
SYNC_PORTIONS=3

usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }
positional=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --fs) FS_LIST=${2:?--fs takes a list}; shift ;;
        --image-dir) IMAGE_DIR=${2:?--image-dir takes a folder}; shift ;;
        --mode) MODE=${2:?--mode takes single, threads or all}; shift ;;
        --threads) THREADS=${2:?--threads takes a list}; shift ;;
        --sync) SYNC_LIST=${2:?--sync takes a list}; shift ;;
        --rounds) ROUNDS=$(count_arg "$1" "${2:-}"); shift ;;
        --warm-up) WARM_UP=$(count_arg "$1" "${2:-}"); shift ;;
        --size) SIZE=$(count_arg "$1" "${2:-}"); shift ;;
        --files) FILES=$(count_arg "$1" "${2:-}"); shift ;;
        --sync-files) SYNC_FILES=$(count_arg "$1" "${2:-}"); shift ;;
        -h | --help) usage; exit 0 ;;
        -*) die "unknown option $1 (see --help)" ;;
        *) positional+=("$1") ;;
    esac
    shift
done
[[ "$MODE" =~ ^(single|threads|all)$ ]] || die "--mode takes single, threads or all"
[[ $ROUNDS -ge 1 ]] || die "--rounds must be at least 1"
[[ $SYNC_FILES -ge 10000 ]] || die "--sync-files must be at least 10000 (tolvarin's portion)"
IFS=, read -r -a thread_counts <<<"$THREADS"
for n in "${thread_counts[@]}"; do
    [[ "$n" =~ ^[0-9]+$ && $n -ge 1 ]] || die "--threads: not a writer count: $n"
    # tolvarin takes portions of 10000 files or more.
    [[ $((FILES * n)) -ge 10000 ]] || die "--files x $n writers must be at least 10000"
done

IFS=, read -r -a sync_names <<<"$SYNC_LIST"
sync_values=()
for name in "${sync_names[@]}"; do
    case "$name" in
        none) sync_values+=(0) ;;
        fsync) sync_values+=(1) ;;
        *) die "--sync: not a sync row: $name (none, fsync)" ;;
    esac
done

build_dir=${positional[0]:-$script_dir/../build}
bench_init "$build_dir"
have_fsmark=0
if [[ "$MODE" != single ]]; then
    if install_package fsmark fs_mark; then
        have_fsmark=1
    else
        note "fs_mark is not available (Debian package fsmark): the threads mode is left out"
    fi
fi

most_files=$((FILES * PORTIONS * 8))
for n in "${thread_counts[@]}"; do
    ((FILES * PORTIONS * n > most_files)) && most_files=$((FILES * PORTIONS * n))
done
fs_bytes=$((most_files * 4096 * 2 + 256 * 1024 * 1024))
IFS=, read -r -a fs_names <<<"$FS_LIST"
for name in "${fs_names[@]}"; do
    case "$name" in
        tmpfs) make_tmpfs "$fs_bytes" ;;
        ext4) make_ext4 "$fs_bytes" $((most_files * 3 / 2 + 10000)) ;;
        *) die "--fs: unknown file system \"$name\" (tmpfs, ext4)" ;;
    esac
done
[[ ${#targets[@]} -gt 0 ]] || die "nothing to measure"

# ---- contenders: each prints one rate in files a second -------------------------------------

# One writer: 10000 files x PORTIONS portions, 2 passes.
cli_plain() {
    local drive
    drive=$(fresh_folder "$1")
    run_cli "$drive" 10000 "$PORTIONS" 2 --no-log-full
    rm -rf --one-file-system -- "$drive"
    cli_rate 10000
}
cli_one_writer() {
    local drive
    drive=$(fresh_folder "$1")
    run_cli "$drive" 10000 "$PORTIONS" 2 --no-log-full --threads 1
    rm -rf --one-file-system -- "$drive"
    cli_rate 10000
}
raw_one() {
    local dir rate
    dir=$(fresh_folder "$1")
    "$raw_loop" "$dir" "$SIZE" 10000 "$PORTIONS" 2 >"$tmp_dir/raw.out" || {
        note "the raw loop failed"
        return 1
    }
    rm -rf --one-file-system -- "$dir"
    rate=$(awk '/^files_per_second/ {print $2}' "$tmp_dir/raw.out")
    [[ -n "$rate" ]] || { note "the raw loop gave no rate"; return 1; }
    printf '%s' "$rate"
}

# Several writers, configured by the globals WRITERS, SYNC (0 or 1) and LAYOUT (flat or dirs).
# A writer copies PER_WRITER files a portion; with subfolders a writer's files of the pass end up
# in 10 folders, as fs_mark -D 10 -N (PER_WRITER / 10) leaves them after its loops.
per_writer() { if [[ $SYNC -eq 1 ]]; then echo $(((SYNC_FILES + WRITERS - 1) / WRITERS)); else echo "$FILES"; fi; }
portions() { if [[ $SYNC -eq 1 ]]; then echo "$SYNC_PORTIONS"; else echo "$PORTIONS"; fi; }

cli_writers() {
    local drive per portion options=(--no-log-full --threads "$WRITERS" --json "$tmp_dir/cli.json")
    per=$(per_writer)
    portion=$((per * WRITERS))
    [[ $SYNC -eq 1 ]] && options+=(--sync fsync)
    [[ $LAYOUT == dirs ]] && options+=(--files-per-dir $((per * $(portions) / 10)))
    drive=$(fresh_folder "$1")
    if ! run_cli "$drive" "$portion" "$(portions)" 1 "${options[@]}"; then
        echo >>"$tmp_dir/mean_rates"
        return 1
    fi
    rm -rf --one-file-system -- "$drive"
    writers_mean_rate "$tmp_dir/cli.json" >>"$tmp_dir/mean_rates" || echo >>"$tmp_dir/mean_rates"
    cli_rate "$portion"
}
fsmark_writers() {
    local dir per w options=()
    per=$(per_writer)
    dir=$(fresh_folder "$1")
    # One folder a thread, as tolvarin gives each writer its own.
    for ((w = 0; w < WRITERS; w++)); do
        mkdir "$dir/$w"
        options+=(-d "$dir/$w")
    done
    [[ $LAYOUT == dirs ]] && options+=(-D 10 -N $((per / 10)))
    fsmark_rate "$(portions)" -t "$WRITERS" -n "$per" -S "$SYNC" "${options[@]}"
    rm -rf --one-file-system -- "$dir"
}

# ---- rounds ---------------------------------------------------------------------------------

summary=()

# Runs the contenders WARM_UP times uncounted, then in alternating order for ROUNDS rounds;
# rates land in rates_<name>.
run_rounds() { # label, parent folder, contenders...
    local label=$1 parent=$2
    shift 2
    local names=("$@") round i name rate order
    for ((round = 1; round <= WARM_UP; round++)); do
        for name in "${names[@]}"; do
            note "  $label, warm-up $round/$WARM_UP: $name"
            settle_file_systems
            "$name" "$parent" >/dev/null || true
        done
    done
    for name in "${names[@]}"; do eval "rates_$name=()"; done
    : >"$tmp_dir/mean_rates"
    for ((round = 1; round <= ROUNDS; round++)); do
        order=("${names[@]}")
        if ((round % 2 == 0)); then
            order=()
            for ((i = ${#names[@]} - 1; i >= 0; i--)); do order+=("${names[i]}"); done
        fi
        for name in "${order[@]}"; do
            note "  $label, round $round/$ROUNDS: $name"
            settle_file_systems
            rate=$("$name" "$parent") || rate=""
            eval "rates_$name+=(\"\$rate\")"
        done
    done
}
rates_of() { eval "printf '%s\n' \"\${rates_$1[@]}\""; }
# The median of the ratios taken round by round.
round_ratio() { # contender a, contender b
    local a b i out=()
    mapfile -t a < <(rates_of "$1")
    mapfile -t b < <(rates_of "$2")
    for ((i = 0; i < ${#a[@]}; i++)); do out+=("$(ratio "${a[i]}" "${b[i]}")"); done
    median "${out[@]}"
}
rate_cell() { fmt_rate "$(median $(rates_of "$1"))"; }
rounds_cell() { join_values $(rates_of "$1" | awk '{printf "%.0f\n", $1}'); }

single_mode() { # label, folder
    run_rounds "$1: one writer" "$2" cli_plain cli_one_writer raw_one
    local plain_ratio one_ratio
    plain_ratio=$(round_ratio cli_plain raw_one)
    one_ratio=$(round_ratio cli_one_writer raw_one)
    printf '\n%s, one writer, %s-byte files, 10000 x %s portions, 2 passes:\n' "$1" "$SIZE" "$PORTIONS"
    printf '  %-34s %9s files/s   [%s]\n' "tolvarin-cli" "$(rate_cell cli_plain)" "$(rounds_cell cli_plain)"
    printf '  %-34s %9s files/s   [%s]\n' "tolvarin-cli --threads 1" "$(rate_cell cli_one_writer)" "$(rounds_cell cli_one_writer)"
    printf '  %-34s %9s files/s   [%s]\n' "raw loop" "$(rate_cell raw_one)" "$(rounds_cell raw_one)"
    printf '  %-34s %9s\n' "tolvarin-cli / raw loop" "$(fmt_ratio "$plain_ratio")"
    printf '  %-34s %9s\n' "--threads 1 / raw loop" "$(fmt_ratio "$one_ratio")"
    summary+=("| $1 | one writer | $(rate_cell cli_plain) / $(rate_cell cli_one_writer) | raw loop $(rate_cell raw_one) | $(fmt_ratio "$plain_ratio") / $(fmt_ratio "$one_ratio") |")
}

threads_mode() { # label, folder
    local n r m
    for n in "${thread_counts[@]}"; do
        for SYNC in "${sync_values[@]}"; do
            for LAYOUT in flat dirs; do
                WRITERS=$n
                local what="--threads $n, sync ${SYNC/0/none}, $LAYOUT"
                what=${what/sync 1/fsync}
                run_rounds "$1: $what" "$2" cli_writers fsmark_writers
                r=$(round_ratio cli_writers fsmark_writers)
                # One line a round of cli_writers, in the rounds' order.
                # shellcheck disable=SC2034  # read through rates_of's eval
                mapfile -t rates_cli_mean <"$tmp_dir/mean_rates"
                m=$(round_ratio cli_mean fsmark_writers)
                printf '\n%s, %s (%s files a writer a portion, %s portions):\n' "$1" "$what" \
                    "$(per_writer)" "$(portions)"
                printf '  %-34s %9s files/s   [%s]\n' "tolvarin-cli" "$(rate_cell cli_writers)" "$(rounds_cell cli_writers)"
                printf '  %-34s %9s files/s   [%s]\n' "fs_mark -t $n -S $SYNC" "$(rate_cell fsmark_writers)" "$(rounds_cell fsmark_writers)"
                printf '  %-34s %9s files/s   [%s]\n' "tolvarin-cli, by fs_mark's rule" "$(rate_cell cli_mean)" "$(rounds_cell cli_mean)"
                printf '  %-34s %9s\n' "tolvarin-cli / fs_mark" "$(fmt_ratio "$r")"
                printf '  %-34s %9s\n' "by fs_mark's rule / fs_mark" "$(fmt_ratio "$m")"
                summary+=("| $1 | $what | $(rate_cell cli_writers) / $(rate_cell cli_mean) | fs_mark $(rate_cell fsmark_writers) | $(fmt_ratio "$r") / $(fmt_ratio "$m") |")
            done
        done
    done
}

started=$(date +%s)
for target in "${targets[@]}"; do
    IFS='|' read -r label folder <<<"$target"
    work=$(mktemp -d "$folder/wXXXX")
    scratch+=("$work")
    [[ "$MODE" != threads ]] && single_mode "$label" "$work"
    [[ "$MODE" != single && $have_fsmark -eq 1 ]] && threads_mode "$label" "$work"
done

echo
echo "Summary (medians over $ROUNDS rounds after $WARM_UP uncounted; $(($(date +%s) - started)) s):"
echo "One writer: tolvarin-cli / --threads 1 against the raw loop. Several: tolvarin by its own rule"
echo "(the slowest writer ends a portion) / by fs_mark's (files over the writers' mean time)."
echo "| file system | workload | tolvarin files/s | reference files/s | ratio |"
echo "|---|---|---:|---:|---:|"
printf '%s\n' "${summary[@]}"
