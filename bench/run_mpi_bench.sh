#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Aggregate files a second of tolvarin-mpi with 1, 2, 4 and 8 processes beside fs_mark with as
# many threads, or beside mdtest (--peer mdtest) with as many processes, phase by phase, on the
# same file system, and the ratios.
#
# Usage: bench/run_mpi_bench.sh [OPTIONS] [BUILD_DIR [FOLDER ...]]
#   BUILD_DIR            the CMake build folder (default: <repo>/build; "" also means it)
#   FOLDER               measure in a scratch folder inside this one instead of the default file
#                        systems (an NFS mount, say)
#   --fs LIST            file systems to make and measure, from tmpfs,ext4 (default: both; "none"
#                        for FOLDERs only); both need root
#   --image-dir DIR      folder of the ext4 loop image (default: /var/tmp, a disk)
#   --ranks LIST         process counts (default: 1,2,4,8)
#   --rounds N           rounds, each running every contender once; medians (default 2)
#   --size BYTES         file size (default 512)
#   --files-portion N    files a portion of each process (default 10000)
#   --portion-count N    portions a pass (default 5)
#   --passes N           passes a run (default 2)
#   --peer NAME          fs_mark (default) or mdtest
#   --layouts LIST       with mdtest: unique (a folder each), shared (one folder), or both (default)
#   --mdtest PATH        with mdtest: its program; without it, the IOR suite is cloned into
#                        bench/.peer/ior and built there (autoconf, automake, libopenmpi-dev),
#                        never part of the tree; writers_bench.sh uses the same build
#   --ior-dir DIR        with mdtest: clone and build it in DIR/ior instead (default bench/.peer)
#   --ior-source SRC     with mdtest: the git repository to clone (default: $IOR_REPO, else
#                        https://github.com/hpc/ior.git)
#
# The contenders, for N processes or threads, each writer in a folder of its own:
#   tolvarin-mpi    mpirun -np N; its rate is N times the files a portion over the average portion
#                   time it prints (the slowest process decides each portion; portion 1 left out)
#   fs_mark -t N    N threads in one folder, no sync, files kept between loops; loop 1 left out
#   fs_mark -d xN   N folders with one thread each: the layout tolvarin-mpi writes
# With --peer mdtest, each with the files a pass of one process (files a portion x portions) per
# process, --size bytes written and read, --passes iterations, the mean over them:
#   tolvarin-mpi    --phases create,stat,read,delete, --shared-folder for the shared layout; each
#                   phase's aggregate files a second of the group's part of its document
#   mdtest -F       -n files -w/-e SIZE -i passes, -u for the unique layout; its summary's mean
set -euo pipefail
shopt -s inherit_errexit
BENCH_NAME=run_mpi_bench
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$script_dir")
# shellcheck source=bench/bench_lib.sh
source "$script_dir/bench_lib.sh"

SIZE=512
FILES_PORTION=10000
PORTION_COUNT=5
PASSES=2
ROUNDS=2
RANKS=1,2,4,8
FS_LIST=tmpfs,ext4
IMAGE_DIR=/var/tmp
PEER=fs_mark
LAYOUTS=unique,shared

usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }

positional=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --fs) FS_LIST=${2:?--fs takes a list}; shift ;;
        --image-dir) IMAGE_DIR=${2:?--image-dir takes a folder}; shift ;;
        --ranks) RANKS=${2:?--ranks takes a list}; shift ;;
        --rounds) ROUNDS=$(count_arg "$1" "${2:-}"); shift ;;
        --size) SIZE=$(count_arg "$1" "${2:-}"); shift ;;
        --files-portion) FILES_PORTION=$(count_arg "$1" "${2:-}"); shift ;;
        --portion-count) PORTION_COUNT=$(count_arg "$1" "${2:-}"); shift ;;
        --passes) PASSES=$(count_arg "$1" "${2:-}"); shift ;;
        --peer) PEER=${2:?--peer takes fs_mark or mdtest}; shift ;;
        --layouts) LAYOUTS=${2:?--layouts takes a list}; shift ;;
        --mdtest) MDTEST=${2:?--mdtest takes a program}; shift ;;
        --ior-dir) IOR_DIR=${2:?--ior-dir takes a folder}; shift ;;
        --ior-source) IOR_SOURCE=${2:?--ior-source takes a repository}; shift ;;
        -h | --help) usage; exit 0 ;;
        -*) die "unknown option $1 (see --help)" ;;
        *) positional+=("$1") ;;
    esac
    shift
done
[[ $ROUNDS -ge 1 && $PASSES -ge 1 ]] || die "--rounds and --passes must be at least 1"
[[ $PORTION_COUNT -ge 3 ]] || die "--portion-count must be at least 3 (tolvarin's own bound)"
[[ $FILES_PORTION -ge 10000 ]] || die "--files-portion must be at least 10000"
IFS=, read -r -a rank_counts <<<"$RANKS"
most_ranks=1
for n in "${rank_counts[@]}"; do
    [[ "$n" =~ ^[1-9][0-9]*$ ]] || die "--ranks: not a process count: $n"
    ((n > most_ranks)) && most_ranks=$n
done

build_dir=${positional[0]:-}
[[ -n "$build_dir" ]] || build_dir="$repo_dir/build"
[[ -d "$build_dir" ]] || die "build folder not found: $build_dir"
build_dir=$(cd "$build_dir" && pwd)
folders=("${positional[@]:1}")
if [[ ${#folders[@]} -gt 0 && "$FS_LIST" == "tmpfs,ext4" ]]; then FS_LIST=none; fi
mpi_program="$build_dir/mpi/tolvarin-mpi"
[[ -x "$mpi_program" ]] || die "tolvarin-mpi not found in $build_dir/mpi (is MPI installed?)"
command -v mpirun >/dev/null || die "mpirun not found (Debian package openmpi-bin)"
case "$PEER" in
    fs_mark) install_package fsmark fs_mark || die "fs_mark not found (Debian package fsmark)" ;;
    mdtest) ;;
    *) die "--peer: fs_mark or mdtest, not \"$PEER\"" ;;
esac
mpirun_options=(--oversubscribe)
[[ $is_root -eq 1 ]] && mpirun_options+=(--allow-run-as-root)

# Room for the most files any contender keeps at once: fs_mark keeps all its loops' files.
most_files=$((most_ranks * FILES_PORTION * PORTION_COUNT))
block_bytes=$(((SIZE + 4095) / 4096 * 4096))
[[ $block_bytes -gt 0 ]] || block_bytes=4096
fs_bytes=$((most_files * (block_bytes + 1024) * 3 / 2 + 512 * 1024 * 1024))

IFS=, read -r -a fs_names <<<"$FS_LIST"
for name in "${fs_names[@]}"; do
    case "$name" in
        tmpfs) make_tmpfs "$fs_bytes" ;;
        ext4) make_ext4 "$fs_bytes" $((most_files * 3 / 2 + 10000)) ;;
        none | "") ;;
        *) die "--fs: unknown file system \"$name\" (tmpfs, ext4)" ;;
    esac
done
for folder in "${folders[@]}"; do
    [[ -d "$folder" ]] || die "not a folder: $folder"
    # Short names: fs_mark takes folder paths of less than 40 bytes only.
    work=$(mktemp -d "$folder/tvm.XXXXXX")
    scratch+=("$work")
    targets+=("$(findmnt -n -o FSTYPE -T "$folder" | tail -n 1) ($folder)|$work")
done
[[ ${#targets[@]} -gt 0 ]] || die "nothing to measure"

# tolvarin-mpi with N processes: N times the files a portion over its average portion time.
mpi_rate() { # parent folder, processes
    local drive prog avg
    drive=$(mktemp -d "$1/m.XXXXXX")
    prog="$tmp_dir/program"
    rm -rf -- "$prog"
    mkdir -p "$prog"
    if ! TMPDIR="$tmp_dir" mpirun "${mpirun_options[@]}" -np "$2" "$mpi_program" \
        --size "$SIZE" --files-portion "$FILES_PORTION" --portion-count "$PORTION_COUNT" \
        --passes "$PASSES" --no-log-full --no-history --drive "$drive" --program-folder "$prog" \
        >"$tmp_dir/mpi.out" 2>"$tmp_dir/mpi.err"; then
        note "tolvarin-mpi failed:"
        cat "$tmp_dir/mpi.err" >&2
        return 1
    fi
    rm -rf --one-file-system -- "$drive"
    # "Усредненное время создания порциЙ: 0.123 сек." in the C locale.
    avg=$(sed -n 's/^Усредненное время создания порциЙ: \([0-9.]*\) сек\.$/\1/p' "$tmp_dir/mpi.out")
    awk -v n="$2" -v f="$FILES_PORTION" -v t="$avg" 'BEGIN { if (t > 0) print n * f / t }'
}

# fs_mark's rate over its loops after the first: files over their summed times.
fsmark_passes_rate() { # parent folder, threads, "shared" or "own"
    local base args=() i rate pass
    : >"$tmp_dir/fs_mark.rows"
    for ((pass = 1; pass <= PASSES; pass++)); do
        base=$(mktemp -d "$1/f.XXXXXX")
        if [[ $3 == shared ]]; then
            args=(-t "$2" -d "$base/d")
        else
            args=(-t 1)
            for ((i = 0; i < $2; i++)); do args+=(-d "$base/$i"); done
        fi
        (cd "$tmp_dir" && fs_mark -S 0 -s "$SIZE" -w "$SIZE" -n "$FILES_PORTION" \
            -L "$PORTION_COUNT" -k -p 22 -r 6 -l "$tmp_dir/fs_mark.log" "${args[@]}") \
            >"$tmp_dir/fs_mark.out" 2>&1 || {
            note "fs_mark failed:"
            cat "$tmp_dir/fs_mark.out" >&2
            return 1
        }
        awk '/^FSUse%/ {table = 1; next}
            table && NF >= 4 && $4 ~ /^[0-9.]+$/ && ++row > 1 {print $2 - prev, $4}
            table && NF >= 4 {prev = $2}' "$tmp_dir/fs_mark.out" >>"$tmp_dir/fs_mark.rows"
        rm -rf --one-file-system -- "$base" "$tmp_dir/fs_mark.log"
    done
    rate=$(awk '$2 > 0 {files += $1; seconds += $1 / $2}
        END { if (seconds > 0) print files / seconds }' "$tmp_dir/fs_mark.rows")
    printf '%s' "$rate"
}

# tolvarin-mpi's phases: the means over the passes of the group's create, stat, read and delete
# files a second, on one line.
mpi_phase_rates() { # parent folder, processes, layout
    local drive prog args
    drive=$(mktemp -d "$1/m.XXXXXX")
    prog="$tmp_dir/program"
    rm -rf -- "$prog"
    mkdir -p "$prog"
    args=(--size "$SIZE" --files-portion "$FILES_PORTION" --portion-count "$PORTION_COUNT"
        --passes "$PASSES" --phases "create,stat,read,delete" --no-log-full --no-history --quiet
        --json "$tmp_dir/mpi.json" --drive "$drive" --program-folder "$prog")
    [[ $3 == shared ]] && args+=(--shared-folder)
    if ! TMPDIR="$tmp_dir" mpirun "${mpirun_options[@]}" -np "$2" "$mpi_program" "${args[@]}" \
        >"$tmp_dir/mpi.out" 2>"$tmp_dir/mpi.err"; then
        note "tolvarin-mpi failed:"
        cat "$tmp_dir/mpi.err" >&2
        return 1
    fi
    rm -rf --one-file-system -- "$drive"
    python3 - "$tmp_dir/mpi.json" <<'END'
import json, sys
passes = json.load(open(sys.argv[1]))["runs"][0]["group"]["passes"]
def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else float("nan")
rates = [mean([p["files_per_second"] for p in passes])]
for name in ("stat", "read", "delete"):
    rates.append(mean([q["files_per_second"] for p in passes for q in p["phases"] if q["phase"] == name]))
print(" ".join(f"{r:.1f}" for r in rates))
END
}

# mdtest's phases: its summary's means of file creation, stat, read and removal, on one line.
mdtest_phase_rates() { # parent folder, processes, layout
    local folder args
    folder=$(mktemp -d "$1/d.XXXXXX")
    args=(-F -n $((FILES_PORTION * PORTION_COUNT)) -w "$SIZE" -e "$SIZE" -i "$PASSES" -d "$folder/t")
    [[ $3 == unique ]] && args+=(-u)
    if ! mpirun "${mpirun_options[@]}" -np "$2" "$mdtest" "${args[@]}" >"$tmp_dir/mdtest.out" 2>&1; then
        note "mdtest failed:"
        cat "$tmp_dir/mdtest.out" >&2
        return 1
    fi
    rm -rf --one-file-system -- "$folder"
    awk '/^ *File creation / {c = $5} /^ *File stat / {s = $5} /^ *File read / {r = $5}
        /^ *File removal / {d = $5} END {print c, s, r, d}' "$tmp_dir/mdtest.out"
}

load_now() { cut -d ' ' -f 1 /proc/loadavg; }

if [[ $PEER == mdtest ]]; then
    command -v python3 >/dev/null || die "python3 not found (it reads tolvarin-mpi's document)"
    find_mdtest || die "mdtest is not available (see --mdtest, --ior-source)"
    IFS=, read -r -a layouts <<<"$LAYOUTS"
    started=$(date +%s)
    loads=()
    summary=()
    for target in "${targets[@]}"; do
        IFS='|' read -r label folder <<<"$target"
        for layout in "${layouts[@]}"; do
            [[ $layout == unique || $layout == shared ]] || die "--layouts: unique or shared, not \"$layout\""
            for n in "${rank_counts[@]}"; do
                declare -A ours=() theirs=() ratios=()
                for ((round = 1; round <= ROUNDS; round++)); do
                    note "$label, $layout folder: $n processes, round $round/$ROUNDS (load $(load_now))"
                    loads+=("$(load_now)")
                    read -r -a ours_now <<<"$(mpi_phase_rates "$folder" "$n" "$layout")"
                    read -r -a theirs_now <<<"$(mdtest_phase_rates "$folder" "$n" "$layout")"
                    for k in 0 1 2 3; do
                        ours[$k]+=" ${ours_now[k]:-}" theirs[$k]+=" ${theirs_now[k]:-}"
                        ratios[$k]+=" $(ratio "${ours_now[k]:-}" "${theirs_now[k]:-}")"
                    done
                done
                row="| $label | $layout | $n |"
                for k in 0 1 2 3; do
                    # shellcheck disable=SC2086  # the values, one word each
                    row+=" $(fmt_rate "$(median ${ours[$k]})") / $(fmt_rate "$(median ${theirs[$k]})") = $(fmt_ratio "$(median ${ratios[$k]})") |"
                done
                summary+=("$row")
                unset ours theirs ratios
            done
        done
    done
    echo
    echo "$SIZE-byte files, $((FILES_PORTION * PORTION_COUNT)) files a process a pass, $PASSES passes" \
        "(mdtest iterations), means over them, medians of $ROUNDS rounds; load $(median "${loads[@]}")" \
        "(median at the rounds' starts); $(($(date +%s) - started)) s"
    echo "| file system | layout | processes | create: tolvarin-mpi / mdtest = ratio |" \
        "stat | read | delete |"
    echo "|---|---|---:|---:|---:|---:|---:|"
    printf '%s\n' "${summary[@]}"
    exit 0
fi

started=$(date +%s)
summary=()
for target in "${targets[@]}"; do
    IFS='|' read -r label folder <<<"$target"
    for n in "${rank_counts[@]}"; do
        mpi=() shared=() own=() to_shared=() to_own=()
        for ((round = 1; round <= ROUNDS; round++)); do
            note "$label: $n writers, round $round/$ROUNDS"
            m=$(mpi_rate "$folder" "$n")
            s=$(fsmark_passes_rate "$folder" "$n" shared)
            o=$(fsmark_passes_rate "$folder" "$n" own)
            mpi+=("$m") shared+=("$s") own+=("$o")
            to_shared+=("$(ratio "$m" "$s")") to_own+=("$(ratio "$m" "$o")")
        done
        summary+=("| $label | $n | $(fmt_rate "$(median "${mpi[@]}")") |\
 $(fmt_rate "$(median "${shared[@]}")") | $(fmt_rate "$(median "${own[@]}")") |\
 $(fmt_ratio "$(median "${to_shared[@]}")") | $(fmt_ratio "$(median "${to_own[@]}")") |")
    done
done

echo
echo "$SIZE-byte files, $FILES_PORTION files a portion per writer x $PORTION_COUNT portions," \
    "$PASSES passes, portion 1 left out; medians of $ROUNDS rounds; $(($(date +%s) - started)) s"
echo "| file system | writers | tolvarin-mpi files/s | fs_mark -t files/s |" \
    "fs_mark, a folder each files/s | tolvarin-mpi / fs_mark -t |" \
    "tolvarin-mpi / fs_mark, a folder each |"
echo "|---|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${summary[@]}"
