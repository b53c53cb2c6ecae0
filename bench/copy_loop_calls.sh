#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What tolvarin-cli's copies cost the system and the heap, per file, for each workload option:
# the system calls under `strace -c -f` and the heap allocations (allocation_census.cpp,
# preloaded), each taken from two runs of 3 portions, of FILES and of 2 x FILES files a portion,
# so that what the program does once or once a portion (start, folders, source file, stamps,
# lines, log) drops out:
#   per file = (count of the long run - count of the short run) / (3 x FILES)
# Every system call that comes to 0.001 a file or more is printed; the copies are kept (no
# erasing), so that only the timed copies and phases are counted.
# Then the same per portion, for portions of one file under the run's own whole-second clock
# (PORTIONS and 2 x PORTIONS portions): all that the loop does at a portion's boundary, the
# stamp taken by the clock among it, shows up there beside the copy's own calls.
#
# Usage: bench/copy_loop_calls.sh [BUILD_DIR] [FOLDER]
#   FOLDER: where the copies go (default: a folder in /dev/shm, a tmpfs)
#   FILES (environment): files a portion, default 10000
#   PORTIONS (environment): portions of one file in the short runs of the second table,
#   default 3000
set -euo pipefail
shopt -s inherit_errexit
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "${1:-$script_dir/../build}" && pwd)
parent=${2:-/dev/shm}
FILES=${FILES:-10000}
PORTIONS=${PORTIONS:-3000}
cli="$build_dir/cli/tolvarin-cli"
[[ -x "$cli" ]] || { echo "copy_loop_calls: no $cli (build it first)" >&2; exit 2; }
command -v strace >/dev/null || { echo "copy_loop_calls: strace is not installed" >&2; exit 2; }
export LC_ALL=C

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-calls.XXXXXX")
work=$(mktemp -d "$parent/tolvarin-calls.XXXXXX")
trap 'rm -rf --one-file-system -- "$tmp" "$work"' EXIT
"${CXX:-c++}" -std=c++17 -O2 -shared -fPIC -o "$tmp/allocation_census.so" \
    "$script_dir/allocation_census.cpp"

run() { # files a portion, output stem, options...
    local files=$1 stem=$2
    shift 2
    run_shaped "$stem" --precise-clock --files-portion "$files" --portion-count 3 "$@"
}

run_shaped() { # output stem, options...
    local stem=$1
    shift
    mkdir -p "$work/drive" "$work/program"
    local common=(--size 512
        --passes 1 --no-log-full --no-folder-erase --quiet --drive "$work/drive" --program-folder "$work/program" --no-history
        "$@")
    strace -c -f -o "$tmp/$stem.strace" "$cli" "${common[@]}" >/dev/null 2>"$tmp/$stem.err" || {
        echo "copy_loop_calls: tolvarin-cli $* failed under strace:" >&2
        cat "$tmp/$stem.err" >&2
        exit 1
    }
    LD_PRELOAD="$tmp/allocation_census.so" "$cli" "${common[@]}" >/dev/null 2>"$tmp/$stem.alloc"
    rm -rf --one-file-system -- "$work/drive" "$work/program"
}

# "syscall calls" lines from strace -c's table.
calls_of() { awk '$1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" { print $NF, $4 }' "$1"; }

per_file() { # short stem, long stem[, files between the two]
    local files=${3:-$((FILES * 3))}
    join -a 2 -e 0 -o 0,1.2,2.2 <(calls_of "$tmp/$1.strace" | sort) <(calls_of "$tmp/$2.strace" | sort) |
        awk -v f="$files" '{ d = ($3 - $2) / f; if (d >= 0.001) printf "%s %.3f  ", $1, d }'
}
allocs_per_file() { # short stem, long stem
    local files=$((FILES * 3))
    paste "$tmp/$1.alloc" "$tmp/$2.alloc" | sed -n 's/.*first thread \([0-9]*\), other threads \([0-9]*\).*first thread \([0-9]*\), other threads \([0-9]*\).*/\1 \2 \3 \4/p' |
        awk -v f="$files" '{ printf "%.4f first thread, %.4f other threads", ($3 - $1) / f, ($4 - $2) / f }'
}

printf 'a file, %s-byte copies, 3 portions of %s and of %s files, in %s (%s):\n' 512 "$FILES" \
    $((FILES * 2)) "$parent" "$(findmnt -n -o FSTYPE -T "$parent" | tail -n 1)"
i=0
for options in "" "--threads 1" "--threads 4" "--threads 4 --files-per-dir 1000" \
    "--threads 4 --files-per-dir 1000 --time-mkdir" "--sync fsync" "--sync fdatasync" \
    "--threads 4 --sync syncfs" "--time-limit 3600" "--phases create,stat,read,delete"; do
    i=$((i + 1))
    # shellcheck disable=SC2086  # the options are words
    run "$FILES" "s$i" $options
    # shellcheck disable=SC2086
    run $((FILES * 2)) "l$i" $options
    printf '%-48s %s| allocations a file: %s\n' "${options:-(no option)}" "$(per_file "s$i" "l$i")" \
        "$(allocs_per_file "s$i" "l$i")"
done

printf '\na portion, portions of one file under the whole-second clock, %s and %s portions:\n' \
    "$PORTIONS" $((PORTIONS * 2))
for options in "" "--threads 1" "--threads 4" "--sync fsync"; do
    i=$((i + 1))
    # shellcheck disable=SC2086  # the options are words
    run_shaped "s$i" --files-portion 1 --portion-count "$PORTIONS" $options
    # shellcheck disable=SC2086
    run_shaped "l$i" --files-portion 1 --portion-count $((PORTIONS * 2)) $options
    printf '%-48s %s\n' "${options:-(no option)}" "$(per_file "s$i" "l$i" "$PORTIONS")"
done
