#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tolvarin-cli --threads N against three references with N writers of their own, each writer in
# a folder of its own, in one run of alternating rounds on the same file systems, as ratios:
# - the raw loop with N free-running threads (raw_create_loop.cpp with THREADS): the same
#   openat/write/close (and fsync) loop with no portion ends to wait at, the ceiling;
# - fs_mark -t N with N folders (-d repeated, one thread a folder), -S 0 or -S 1;
# - mdtest under mpirun -np N (-C -F -u: files only, a folder a rank), with -y for fsync; the IOR
#   suite is built at run time from its sources into IOR_DIR (git-ignored, never committed).
# Every contender runs at every writer count, without and with fsync (tolvarin --sync fsync), on
# a fresh tmpfs, a loop-mounted ext4 and a loop-mounted XFS.
#
# How each one counts:
#   tolvarin     by its own rule: the files of portions 2 and up over the sum of those portions'
#                times, each from the moment every writer may start to the end of the slowest
#                (its average line, from the result document's nanoseconds rather than the
#                line's 3 decimals); beside it by fs_mark's rule (over the writers' mean time)
#                and the portions' idle share (the portion's time less the mean writer's)
#   raw loop     every thread's files of portions 2 and up over the threads' mean time for them
#   wall         both of them once more, every file (portion 1 in) over the time from the
#                copies' common start to the last writer's end: the like-for-like rule when a
#                file system holds some writers up (XFS), which a mean of the threads' times
#                hides and a portion's end shows
#   fs_mark      its loops 2 and up: files over summed times by its own Files/sec (the mean of
#                its threads' times)
#   mdtest       its "File creation" rate: every file of every rank over the time between the
#                barriers around the phase (the slowest rank ends it), portion 1 included
# The same files a writer a portion for all: FILES (or SYNC_FILES with fsync) over N, in PORTIONS
# (or SYNC_PORTIONS) portions / loops; mdtest creates all of them in one go.
#
# Usage: bench/writers_bench.sh [OPTIONS] [BUILD_DIR]
#   --fs LIST          from tmpfs,ext4,xfs (default: all three); root is needed for all of them
#   --image-dir DIR    folder of the loop images (default: /dev/shm, so that fsync waits for the
#                      file system's journal and not for the disk below, which other work shares)
#   --threads LIST     writer counts (default: 1,2,4,8,14)
#   --sync LIST        from none,fsync (default: both)
#   --rounds N         alternating rounds (default: 3); medians over them
#   --warm-up N        uncounted rounds of every contender before each file system (default: 1)
#   --size BYTES       file size (default: 512)
#   --files N          files a portion, all writers together, without sync (default: 28000)
#   --sync-files N     the same with fsync (default: 11200)
#   --portions N       portions without sync (default: 5); with fsync: --sync-portions (3)
#   --ior-dir DIR      where the IOR suite is cloned and built, in DIR/ior (default: bench/.peer,
#                      shared with run_mpi_bench.sh)
#   --ior-source SRC   git repository to clone it from (default: $IOR_REPO, else
#                      https://github.com/hpc/ior.git)
#   --mdtest PATH      an mdtest of one's own instead of building one
#   --no-mdtest        leave mdtest out
#   --against CLI      another build's tolvarin-cli as one more contender, run the same way
#                      (say, the build before a change): its rate and the ratio to it are added
#
# A round runs every contender once, every other round in reverse order, so that drifts of a
# busy machine fall on all of them alike; each ratio is taken within its round and the median of
# the rounds' ratios is printed. The machine's load (1-minute average) is sampled every round.
set -euo pipefail
shopt -s inherit_errexit
BENCH_NAME=writers_bench
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$script_dir/bench_lib.sh"

FS_LIST=tmpfs,ext4,xfs
IMAGE_DIR=/dev/shm
THREADS=1,2,4,8,14
SYNC_LIST=none,fsync
ROUNDS=3
WARM_UP=1
SIZE=512
FILES=28000
SYNC_FILES=11200
PORTIONS=5
SYNC_PORTIONS=3
USE_MDTEST=1
AGAINST=""

usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }
positional=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --fs) FS_LIST=${2:?--fs takes a list}; shift ;;
        --image-dir) IMAGE_DIR=${2:?--image-dir takes a folder}; shift ;;
        --threads) THREADS=${2:?--threads takes a list}; shift ;;
        --sync) SYNC_LIST=${2:?--sync takes a list}; shift ;;
        --rounds) ROUNDS=$(count_arg "$1" "${2:-}"); shift ;;
        --warm-up) WARM_UP=$(count_arg "$1" "${2:-}"); shift ;;
        --size) SIZE=$(count_arg "$1" "${2:-}"); shift ;;
        --files) FILES=$(count_arg "$1" "${2:-}"); shift ;;
        --sync-files) SYNC_FILES=$(count_arg "$1" "${2:-}"); shift ;;
        --portions) PORTIONS=$(count_arg "$1" "${2:-}"); shift ;;
        --sync-portions) SYNC_PORTIONS=$(count_arg "$1" "${2:-}"); shift ;;
        --ior-dir) IOR_DIR=${2:?--ior-dir takes a folder}; shift ;;
        --ior-source) IOR_SOURCE=${2:?--ior-source takes a repository}; shift ;;
        --mdtest) MDTEST=${2:?--mdtest takes a program}; shift ;;
        --no-mdtest) USE_MDTEST=0 ;;
        --against) AGAINST=${2:?--against takes a tolvarin-cli}; shift ;;
        -h | --help) usage; exit 0 ;;
        -*) die "unknown option $1 (see --help)" ;;
        *) positional+=("$1") ;;
    esac
    shift
done
[[ $ROUNDS -ge 1 ]] || die "--rounds must be at least 1"
[[ $FILES -ge 10000 && $SYNC_FILES -ge 10000 ]] || die "a portion takes 10000 files or more"
[[ $PORTIONS -ge 3 && $SYNC_PORTIONS -ge 3 ]] || die "tolvarin-cli takes 3 portions or more"
IFS=, read -r -a thread_counts <<<"$THREADS"
for n in "${thread_counts[@]}"; do
    [[ "$n" =~ ^[0-9]+$ && $n -ge 1 ]] || die "--threads: not a writer count: $n"
done
IFS=, read -r -a sync_names <<<"$SYNC_LIST"
for name in "${sync_names[@]}"; do
    [[ $name == none || $name == fsync ]] || die "--sync: not a sync row: $name (none, fsync)"
done

bench_init "${positional[0]:-$script_dir/../build}"
[[ -z "$AGAINST" || -x "$AGAINST" ]] || die "--against: not a program: $AGAINST"
install_package fsmark fs_mark || die "fs_mark is not available (Debian package fsmark)"

# ---- mdtest ---------------------------------------------------------------------------------

mpirun_options=(--oversubscribe)
[[ $is_root -eq 1 ]] && mpirun_options+=(--allow-run-as-root)
if [[ $USE_MDTEST -eq 1 ]]; then
    command -v mpirun >/dev/null || die "mpirun not found (Debian package openmpi-bin)"
    find_mdtest || USE_MDTEST=0
fi

# ---- file systems ---------------------------------------------------------------------------

most_files=$((FILES * PORTIONS > SYNC_FILES * SYNC_PORTIONS ? FILES * PORTIONS : SYNC_FILES * SYNC_PORTIONS))
# One run's files at a block or more each, twice over for what a removal leaves behind.
fs_bytes=$((most_files * 4096 * 2 + 512 * 1024 * 1024))
IFS=, read -r -a fs_names <<<"$FS_LIST"
for name in "${fs_names[@]}"; do
    case "$name" in
        tmpfs) make_tmpfs "$fs_bytes" ;;
        ext4) make_ext4 "$fs_bytes" $((most_files * 2 + 10000)) ;;
        xfs) make_xfs "$fs_bytes" ;;
        *) die "--fs: unknown file system \"$name\" (tmpfs, ext4, xfs)" ;;
    esac
done
[[ ${#targets[@]} -gt 0 ]] || die "nothing to measure"

# ---- contenders: each prints one rate in files a second -------------------------------------
# Set by the cell: WRITERS, SYNC (none or fsync), PER (files a writer a portion), LOOPS.

# Own rule, fs_mark's rule and the idle share of the portions 2 and up, from the document.
tolvarin_figures() { # result document
    python3 - "$1" "$script_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import document_figures
print(*document_figures.workload_rates(sys.argv[1]))
PY
}
# Its fs_mark's-rule rate and idle share go to tolvarin_extra, a line a run ("x x" for none).
c_against() {
    local cli=$AGAINST
    c_tolvarin "$1"
}
c_tolvarin() {
    local drive options=(--no-log-full --threads "$WRITERS" --json "$tmp_dir/cli.json")
    local own="" mean=x idle=x wall=x
    [[ $SYNC == fsync ]] && options+=(--sync fsync)
    drive=$(fresh_folder "$1")
    rm -f -- "$tmp_dir/cli.json"
    if run_cli "$drive" $((PER * WRITERS)) "$LOOPS" 1 "${options[@]}"; then
        read -r own mean idle wall < <(tolvarin_figures "$tmp_dir/cli.json" || echo "")
    fi
    rm -rf --one-file-system -- "$drive"
    [[ $cli == "$AGAINST" ]] || echo "${mean:-x} ${idle:-x} ${wall:-x}" >>"$tmp_dir/tolvarin_extra"
    [[ -n "$own" ]] || return 1
    printf '%s' "$own"
}
c_raw_loop() {
    local dir args=("$SIZE" "$PER" "$LOOPS" 1 "$WRITERS") rate
    [[ $SYNC == fsync ]] && args+=(fsync)
    dir=$(fresh_folder "$1")
    "$raw_loop" "$dir" "${args[@]}" >"$tmp_dir/raw.out" || { note "the raw loop failed"; return 1; }
    rm -rf --one-file-system -- "$dir"
    rate=$(awk '/^files_per_second/ {print $2}' "$tmp_dir/raw.out")
    awk '/^wall_files_per_second/ {w = $2} END {print (w == "" ? "x" : w)}' "$tmp_dir/raw.out" \
        >>"$tmp_dir/raw_wall"
    [[ -n "$rate" ]] || return 1
    printf '%s' "$rate"
}
c_fs_mark() {
    local dir w options=() rate
    dir=$(fresh_folder "$1")
    for ((w = 0; w < WRITERS; w++)); do
        mkdir "$dir/$w"
        options+=(-d "$dir/$w")
    done
    rate=$(fsmark_rate "$LOOPS" -t "$WRITERS" -n "$PER" -S "$([[ $SYNC == fsync ]] && echo 1 || echo 0)" \
        "${options[@]}") || rate=""
    rm -rf --one-file-system -- "$dir"
    [[ -n "$rate" ]] || return 1
    printf '%s' "$rate"
}
c_mdtest() {
    local dir options=(-C -F -u -n $((PER * LOOPS)) -w "$SIZE" -i 1) rate
    [[ $SYNC == fsync ]] && options+=(-y)
    dir=$(fresh_folder "$1")
    TMPDIR="$tmp_dir" mpirun "${mpirun_options[@]}" -np "$WRITERS" "$mdtest" "${options[@]}" \
        -d "$dir" >"$tmp_dir/mdtest.out" 2>&1 </dev/null || {
        note "mdtest failed (exit $?):"
        grep -v '^\s*$' "$tmp_dir/mdtest.out" | tail -n 8 >&2
        rm -rf --one-file-system -- "$dir"
        return 1
    }
    rm -rf --one-file-system -- "$dir"
    # "   File creation     :   max   min   mean   stddev" in the summary of rates.
    rate=$(awk '/^SUMMARY rate/ {on = 1} on && /File creation/ {print $(NF - 1); exit}' "$tmp_dir/mdtest.out")
    [[ -n "$rate" ]] || { note "no creation rate from mdtest"; return 1; }
    printf '%s' "$rate"
}

contenders=(tolvarin raw_loop fs_mark)
[[ $USE_MDTEST -eq 1 ]] && contenders+=(mdtest)
[[ -n "$AGAINST" ]] && contenders+=(against)
# Each contender's rounds: rates[name] is "rate rate ...", "x" for a failed run.

# ---- rounds ---------------------------------------------------------------------------------

declare -A rates=()
loads=()
sample_load() { loads+=("$(cut -d ' ' -f 1 /proc/loadavg)"); }

cell() { # label, folder
    local round i name rate order=()
    : >"$tmp_dir/tolvarin_extra"
    : >"$tmp_dir/raw_wall"
    for ((round = 1; round <= ROUNDS; round++)); do
        sample_load
        order=("${contenders[@]}")
        if ((round % 2 == 0)); then
            order=()
            for ((i = ${#contenders[@]} - 1; i >= 0; i--)); do order+=("${contenders[i]}"); done
        fi
        for name in "${order[@]}"; do
            settle_file_systems
            rate=$("c_$name" "$2") || rate=""
            rates[$name]+="${rate:-x} "
        done
    done
}
# The rounds' values of a contender, "x" for a failed one.
# shellcheck disable=SC2086  # the rounds' values, split on purpose
values() { printf '%s\n' ${rates[$1]} | sed 's/^x$//'; }
median_of() { median "$(values "$1")"; }
# The median over the rounds of a / b, taken within each round.
cell_ratio() { # a values, b contender
    local a b i out=()
    mapfile -t a < <(printf '%s\n' "$1")
    mapfile -t b < <(values "$2")
    for ((i = 0; i < ${#a[@]}; i++)); do out+=("$(ratio "${a[i]}" "${b[i]:-}")"); done
    median "${out[@]}"
}
ratios_of() { # a values, b contender: each round's ratio
    local a b i
    mapfile -t a < <(printf '%s\n' "$1")
    mapfile -t b < <(values "$2")
    for ((i = 0; i < ${#a[@]}; i++)); do ratio "${a[i]}" "${b[i]:-}"; echo; done | awk 'NF' | paste -sd ' '
}

summary=()
started=$(date +%s)
sample_load
first_load=${loads[0]}
for target in "${targets[@]}"; do
    IFS='|' read -r label folder <<<"$target"
    work=$(mktemp -d "$folder/wXXXX")
    scratch+=("$work")
    for SYNC in "${sync_names[@]}"; do
        if [[ $SYNC == fsync ]]; then total=$SYNC_FILES LOOPS=$SYNC_PORTIONS; else total=$FILES LOOPS=$PORTIONS; fi
        for ((round = 1; round <= WARM_UP; round++)); do
            WRITERS=${thread_counts[-1]} PER=$(((total + WRITERS - 1) / WRITERS))
            note "$label, sync $SYNC: warm-up $round/$WARM_UP at $WRITERS writers"
            for name in "${contenders[@]}"; do ("c_$name" "$work") >/dev/null || true; done
        done
        for WRITERS in "${thread_counts[@]}"; do
            PER=$(((total + WRITERS - 1) / WRITERS))
            rates=()
            note "$label, sync $SYNC, $WRITERS writers x $PER files x $LOOPS portions, $ROUNDS rounds (load ${loads[-1]})"
            cell "$label" "$work"
            own=$(values tolvarin)
            mean=$(awk '{print ($1 == "x" ? "" : $1)}' "$tmp_dir/tolvarin_extra")
            idle=$(awk '{print ($2 == "x" ? "" : $2 * 100)}' "$tmp_dir/tolvarin_extra")
            r_raw=$(cell_ratio "$own" raw_loop)
            r_mean_raw=$(cell_ratio "$mean" raw_loop)
            # Both walls: every file from the copies' common start to the last writer's end.
            wall=$(awk '{print ($3 == "x" ? "" : $3)}' "$tmp_dir/tolvarin_extra")
            rates[raw_wall]=$(tr '\n' ' ' <"$tmp_dir/raw_wall")
            r_wall=$(cell_ratio "$wall" raw_wall)
            r_fsm=$(cell_ratio "$own" fs_mark)
            r_md=n/a
            [[ $USE_MDTEST -eq 1 ]] && r_md=$(fmt_ratio "$(cell_ratio "$own" mdtest)")
            printf '\n%s, sync %s, %s writers (%s files a writer a portion, %s portions):\n' \
                "$label" "$SYNC" "$WRITERS" "$PER" "$LOOPS"
            for name in "${contenders[@]}"; do
                printf '  %-10s %9s files/s   [%s]\n' "$name" "$(fmt_rate "$(median_of "$name")")" \
                    "$(join_values "$(values "$name" | awk 'NF {printf "%.0f\n", $1}')")"
            done
            idle_cell=$(awk -v v="$(median "$idle")" 'BEGIN { if (v == "") print "n/a"; else printf "%.1f", v }')
            printf '  %-10s %9s files/s   by fs_mark'"'"'s rule; idle %s %% of the portions\n' "" \
                "$(fmt_rate "$(median "$mean")")" "$idle_cell"
            printf '  %-10s %9s files/s   wall (portion 1 in), against the raw loop'"'"'s %s\n' "" \
                "$(fmt_rate "$(median "$wall")")" "$(fmt_rate "$(median_of raw_wall)")"
            printf '  rounds / raw loop: %s; / fs_mark: %s' "$(ratios_of "$own" raw_loop)" "$(ratios_of "$own" fs_mark)"
            [[ $USE_MDTEST -eq 1 ]] && printf '; / mdtest: %s' "$(ratios_of "$own" mdtest)"
            [[ -n "$AGAINST" ]] && printf '; / against: %s' "$(ratios_of "$own" against)"
            echo
            md_rate=n/a r_against=""
            [[ -n "$AGAINST" ]] && r_against=" $(fmt_ratio "$(cell_ratio "$own" against)") |"
            [[ $USE_MDTEST -eq 1 ]] && md_rate=$(fmt_rate "$(median_of mdtest)")
            summary+=("| $label | $SYNC | $WRITERS | $(fmt_rate "$(median "$own")") | $(fmt_rate "$(median_of raw_loop)") | $(fmt_rate "$(median_of fs_mark)") | $md_rate | $(fmt_ratio "$r_raw") ($(fmt_ratio "$r_mean_raw")) | $(fmt_ratio "$r_wall") | $(fmt_ratio "$r_fsm") | $r_md | $idle_cell |$r_against")
        done
    done
done
sample_load

sorted_loads=$(printf '%s\n' "${loads[@]}" | sort -g)
echo
echo "Summary (medians of $ROUNDS alternating rounds, $WARM_UP warm-up; $(($(date +%s) - started)) s;" \
    "load average $first_load at the start, $(head -n 1 <<<"$sorted_loads") to $(tail -n 1 <<<"$sorted_loads")" \
    "over the rounds, median $(median "${loads[@]}"), $(nproc) cores):"
echo "tolvarin by its own rule; in brackets its rate by fs_mark's rule over the raw loop;"
echo "wall: every file over the copies' whole time, tolvarin's over the raw loop's."
if [[ -n "$AGAINST" ]]; then
    echo "| file system | sync | writers | tolvarin | raw loop | fs_mark | mdtest | / raw loop | wall / raw | / fs_mark | / mdtest | idle % | / --against |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
else
    echo "| file system | sync | writers | tolvarin | raw loop | fs_mark | mdtest | / raw loop | wall / raw | / fs_mark | / mdtest | idle % |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
fi
printf '%s\n' "${summary[@]}"
