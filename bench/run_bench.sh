#!/usr/bin/env bash
# Compares tolvarin's file-creation rate with fs_mark and with a bare open/write/close loop on the
# same folder, and reports the command-line front-end's peak memory.
#
# Usage: bench/run_bench.sh [--no-cli] [BUILD_DIR] [FOLDER ...]
#   BUILD_DIR  the CMake build folder (default: <repo>/build; "" also means the default)
#   FOLDER     where to measure; a fresh scratch folder is made inside each one and removed after.
#              Default: /dev/shm. Give a second folder (e.g. on a disk) to compare file systems.
#   --no-cli   leave out the tolvarin-cli part on purpose (fs_mark and the raw loop only).
# Without --no-cli a missing tolvarin-cli is reported, the other parts still run, and the script
# exits with status 1.
set -euo pipefail

SIZE=512
FILES_PORTION=10000
PORTION_COUNT=5
PASSES=3
RAW_REPEATS=3
# 200000 names in one pass: the name table the window builds with its default settings.
MEMORY_PORTION_COUNT=20

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$script_dir")

want_cli=1
positional=()
for arg in "$@"; do
    case "$arg" in
        --no-cli) want_cli=0 ;;
        -h | --help)
            sed -n '2,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *) positional+=("$arg") ;;
    esac
done

build_dir=${positional[0]:-}
[[ -n "$build_dir" ]] || build_dir="$repo_dir/build"
if [[ -d "$build_dir" ]]; then
    build_dir=$(cd "$build_dir" && pwd)
else
    echo "run_bench: build folder not found: $build_dir" >&2
fi
folders=("${positional[@]:1}")
[[ ${#folders[@]} -gt 0 ]] || folders=(/dev/shm)

scratch=()
tmp_dir=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-bench.XXXXXX")
# shellcheck disable=SC2317  # called through the trap
cleanup() {
    local dir
    for dir in "${scratch[@]}" "$tmp_dir"; do
        [[ -n "$dir" && -d "$dir" ]] && rm -rf --one-file-system -- "$dir"
    done
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

note() { echo "run_bench: $*" >&2; }

install_package() { # package, the command it brings
    command -v "$2" >/dev/null 2>&1 && return 0
    if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
        note "installing $1"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1" >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 &&
                DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1" >/dev/null 2>&1; } ||
            true
    fi
    command -v "$2" >/dev/null 2>&1
}

have_time=0
if [[ -x /usr/bin/time ]] || install_package time /usr/bin/time; then
    /usr/bin/time -v true >/dev/null 2>&1 && have_time=1
fi
[[ $have_time -eq 1 ]] ||
    note "GNU time (/usr/bin/time -v) is not available: no peak memory figures"
have_fsmark=0
if install_package fsmark fs_mark; then
    have_fsmark=1
else
    note "fs_mark is not available (Debian package fsmark): its part is left out"
fi

# The reference loop; built here from its one source file when the build folder lacks it.
raw_loop="$build_dir/bench/tolvarin-bench-raw-loop"
if [[ ! -x "$raw_loop" ]]; then
    raw_loop="$tmp_dir/tolvarin-bench-raw-loop"
    note "building the raw loop into $tmp_dir"
    "${CXX:-c++}" -std=c++17 -O2 -o "$raw_loop" "$script_dir/raw_create_loop.cpp"
fi

cli=""
cli_missing=0
if [[ $want_cli -eq 1 ]]; then
    for candidate in "${TOLVARIN_CLI:-}" "$build_dir/cli/tolvarin-cli" "$build_dir/tolvarin-cli"; do
        if [[ -n "$candidate" && -x "$candidate" ]]; then
            cli=$candidate
            break
        fi
    done
    if [[ -z "$cli" ]]; then
        cli_missing=1
        note "tolvarin-cli not found in $build_dir/cli (build it, or set TOLVARIN_CLI);" \
            "its part is SKIPPED (pass --no-cli to leave it out on purpose)"
    fi
fi

# Runs a command under GNU time when there is one; the peak resident set in KiB goes to $3.
run_timed() { # stdout file, stderr file, rss file, command...
    local out=$1 err=$2 rss=$3 rc=0
    shift 3
    if [[ $have_time -eq 1 ]]; then
        /usr/bin/time -v -o "$rss.raw" "$@" >"$out" 2>"$err" || rc=$?
        awk -F': *' '/Maximum resident set size/ {print $2}' "$rss.raw" >"$rss"
    else
        "$@" >"$out" 2>"$err" || rc=$?
        : >"$rss"
    fi
    return $rc
}

# The result line gives seconds rounded to 3 decimals with the locale's separator: "0,123" or
# "0.123". Prints the number with a point.
parse_average() { # cli stdout file
    sed -n 's/^Усредненное время создания порциЙ: *\(.*\) сек\.$/\1/p' "$1" | tail -n 1 |
        awk '{
            gsub(/[ \302\240]/, "")            # group separators, if any
            if (index($0, ",") && index($0, ".")) {
                if (index($0, ",") < index($0, ".")) gsub(/,/, ""); else gsub(/\./, "")
            }
            gsub(/,/, ".")
            if ($0 ~ /^[0-9]*\.?[0-9]+$/) print $0
        }'
}

kib_to_mib() { awk -v k="$1" 'BEGIN { if (k == "") print "n/a"; else printf "%.1f", k / 1024 }'; }
ratio() {
    awk -v a="$1" -v b="$2" \
        'BEGIN { if (a == "" || b == "" || b == 0) print "n/a"; else printf "%.3f", a / b }'
}
fmt_rate() { awk -v r="$1" 'BEGIN { if (r == "") print "n/a"; else printf "%.0f", r }'; }

measure_folder() { # parent folder
    local parent=$1 work fstype
    work=$(mktemp -d "$parent/tolvarin-bench.XXXXXX")
    scratch+=("$work")
    # findmnt lists every mount stacked on the point (/dev/shm often twice): take the top one.
    fstype=$({ findmnt -n -o FSTYPE -T "$work" 2>/dev/null ||
        stat -f -c %T "$work" 2>/dev/null || echo "?"; } | tail -n 1)
    local files_per_pass=$((FILES_PORTION * PORTION_COUNT))
    local cli_rate="" cli_wall_rate="" cli_rss="" cli_mem_rss="" fsmark_rate="" raw_rate=""
    local raw_all=""

    if [[ -n "$cli" ]]; then
        local prog="$work/program" drive="$work/drive" avg start stop
        mkdir -p "$prog" "$drive"
        note "tolvarin-cli: $FILES_PORTION files x $PORTION_COUNT portions x $PASSES passes in $drive"
        start=$(date +%s.%N)
        if ! run_timed "$tmp_dir/cli.out" "$tmp_dir/cli.err" "$tmp_dir/cli.rss" \
            "$cli" --precise-clock --size "$SIZE" --files-portion "$FILES_PORTION" \
            --portion-count "$PORTION_COUNT" --passes "$PASSES" --drive "$drive" \
            --program-folder "$prog" --no-log-full; then
            note "tolvarin-cli failed:"
            cat "$tmp_dir/cli.err" >&2
            return 1
        fi
        stop=$(date +%s.%N)
        avg=$(parse_average "$tmp_dir/cli.out")
        if [[ -z "$avg" ]]; then
            note "no line \"Усредненное время создания порциЙ: ... сек.\" in tolvarin-cli's output:"
            cat "$tmp_dir/cli.out" >&2
            return 1
        fi
        # The first portion of every pass is left out of the average, so this is the rate of
        # portions 2..N; the wall-clock rate below also counts building the names.
        cli_rate=$(awk -v f="$FILES_PORTION" -v t="$avg" 'BEGIN { if (t > 0) print f / t }')
        cli_wall_rate=$(awk -v n=$((files_per_pass * PASSES)) -v a="$start" -v b="$stop" \
            'BEGIN { print n / (b - a) }')
        cli_rss=$(cat "$tmp_dir/cli.rss")
        rm -rf --one-file-system -- "$drive" "$prog"

        mkdir -p "$prog" "$drive"
        note "tolvarin-cli: peak memory with $((FILES_PORTION * MEMORY_PORTION_COUNT)) names"
        if ! run_timed "$tmp_dir/mem.out" "$tmp_dir/mem.err" "$tmp_dir/mem.rss" \
            "$cli" --precise-clock --size "$SIZE" --files-portion "$FILES_PORTION" \
            --portion-count "$MEMORY_PORTION_COUNT" --passes 1 --drive "$drive" \
            --program-folder "$prog" --no-log-full; then
            note "tolvarin-cli failed:"
            cat "$tmp_dir/mem.err" >&2
            return 1
        fi
        cli_mem_rss=$(cat "$tmp_dir/mem.rss")
        rm -rf --one-file-system -- "$drive" "$prog"
    fi

    if [[ $have_fsmark -eq 1 ]]; then
        # One thread, no sync, files kept between loops so that the folder fills up to one pass's
        # count as tolvarin's does; names of about the same length as tolvarin's (22 bytes).
        local fsmark_cmd=(fs_mark -S 0 -s "$SIZE" -w "$SIZE" -n "$FILES_PORTION" -L "$PORTION_COUNT"
            -t 1 -k -p 22 -r 6 -l "$tmp_dir/fs_mark.log" -d "$work/fsmark")
        note "${fsmark_cmd[*]}"
        # fs_mark writes its log into the current folder unless told otherwise; run it from ours.
        (cd "$tmp_dir" && "${fsmark_cmd[@]}") >"$tmp_dir/fs_mark.out" 2>&1 || {
            note "fs_mark failed:"
            cat "$tmp_dir/fs_mark.out" >&2
            return 1
        }
        fsmark_rate=$(awk '/^FSUse%/ {table = 1; next}
            table && NF >= 4 && $4 ~ /^[0-9.]+$/ {sum += $4; n++}
            END { if (n > 0) print sum / n }' "$tmp_dir/fs_mark.out")
        rm -rf --one-file-system -- "$work/fsmark" "$tmp_dir/fs_mark.log"
    fi

    local i rates=()
    for ((i = 1; i <= RAW_REPEATS; i++)); do
        note "raw loop $i/$RAW_REPEATS: $files_per_pass files of $SIZE bytes"
        local rate
        rate=$("$raw_loop" "$work" "$SIZE" "$files_per_pass" | awk '/^files_per_second/ {print $2}')
        if [[ -z "$rate" ]]; then
            note "the raw loop gave no rate"
            return 1
        fi
        rates+=("$rate")
    done
    raw_all=$(printf '%s\n' "${rates[@]}" | awk '{printf "%s%.0f", (NR > 1 ? " " : ""), $1}')
    raw_rate=$(printf '%s\n' "${rates[@]}" | sort -g |
        awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')

    echo
    echo "Folder: $work ($fstype); $SIZE-byte files"
    printf '  %-52s %12s\n' "measure" "files/s"
    if [[ -n "$cli" ]]; then
        printf '  %-52s %12s\n' "tolvarin-cli, mean of portions 2..$PORTION_COUNT ($PASSES passes)" \
            "$(fmt_rate "$cli_rate")"
        printf '  %-52s %12s\n' "tolvarin-cli, wall clock incl. names and set-up" \
            "$(fmt_rate "$cli_wall_rate")"
    else
        printf '  %-52s %12s\n' "tolvarin-cli" "skipped"
    fi
    if [[ $have_fsmark -eq 1 ]]; then
        printf '  %-52s %12s\n' "fs_mark, mean of $PORTION_COUNT loops of $FILES_PORTION" \
            "$(fmt_rate "$fsmark_rate")"
    fi
    printf '  %-52s %12s\n' "raw loop, median of $RAW_REPEATS x $files_per_pass ($raw_all)" \
        "$(fmt_rate "$raw_rate")"
    if [[ -n "$cli" ]]; then
        printf '  %-52s %12s\n' "ratio tolvarin / raw loop" "$(ratio "$cli_rate" "$raw_rate")"
        printf '  %-52s %12s\n' "ratio tolvarin / fs_mark" "$(ratio "$cli_rate" "$fsmark_rate")"
        printf '  %-52s %12s\n' "tolvarin-cli peak RSS, MiB ($((files_per_pass)) names a pass)" \
            "$(kib_to_mib "$cli_rss")"
        printf '  %-52s %12s\n' \
            "tolvarin-cli peak RSS, MiB ($((FILES_PORTION * MEMORY_PORTION_COUNT)) names a pass)" \
            "$(kib_to_mib "$cli_mem_rss")"
    fi

    rm -rf --one-file-system -- "$work"
}

status=0
for folder in "${folders[@]}"; do
    if [[ ! -d "$folder" ]]; then
        note "not a folder: $folder"
        status=2
        continue
    fi
    # Called as a plain command so that errexit stays in force inside; a failure ends the script.
    measure_folder "$folder"
done
[[ $cli_missing -eq 0 ]] || status=1
exit $status
