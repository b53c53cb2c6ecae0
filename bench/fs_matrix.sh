#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tolvarin's workloads over several file systems: ext4, XFS, btrfs (loop images) and exFAT
# through FUSE, each made for the run, and a table of files a second per workload. The copies of
# one run on each file system are kept and checked to be real data: the fill byte in every copy
# read back, and the bytes the file system took on disk for them (no reflink or shared extent
# can pass for a copy; tolvarin writes every copy's bytes itself).
#
# Usage: bench/fs_matrix.sh [OPTIONS] [BUILD_DIR]
#   --fs LIST        from ext4,xfs,btrfs,exfat,tmpfs (default: ext4,xfs,btrfs,exfat); a missing
#                    mkfs is installed with apt-get when root, otherwise that file system is left out
#   --image-dir DIR  folder of the loop images (default: /var/tmp, a disk)
#   --size BYTES     file size (default: 512)
#   --files N        files a portion (default: 10000)
#   --portions N     portions a pass (default: 4); the first is left out of the copy rates
#   --threads N      writers of the parallel workloads (default: 4)
#
# Workloads, each one tolvarin-cli run of one pass with the precise clock:
#   create           one writer, one folder (the program as it is)
#   threads          --threads N
#   dirs             --threads N --files-per-dir 1000
#   fsync            --threads N --sync fsync
#   stat, read, delete
#                    --phases create,stat,read,delete: every file of the pass over the phase's time
# The copy rates are files a portion over tolvarin's own average portion time (3 decimals); the
# phase rates are files a pass over the phase's line (3 decimals too), so a phase shorter than
# about 0.1 s is known to a few per cent only.
set -euo pipefail
shopt -s inherit_errexit
BENCH_NAME=fs_matrix
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$script_dir/bench_lib.sh"

FS_LIST=ext4,xfs,btrfs,exfat
IMAGE_DIR=/var/tmp
SIZE=512
FILES=10000
PORTIONS=4
THREADS=4

usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }
positional=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --fs) FS_LIST=${2:?--fs takes a list}; shift ;;
        --image-dir) IMAGE_DIR=${2:?--image-dir takes a folder}; shift ;;
        --size) SIZE=$(count_arg "$1" "${2:-}"); shift ;;
        --files) FILES=$(count_arg "$1" "${2:-}"); shift ;;
        --portions) PORTIONS=$(count_arg "$1" "${2:-}"); shift ;;
        --threads) THREADS=$(count_arg "$1" "${2:-}"); shift ;;
        -h | --help) usage; exit 0 ;;
        -*) die "unknown option $1 (see --help)" ;;
        *) positional+=("$1") ;;
    esac
    shift
done
[[ $FILES -ge 10000 ]] || die "--files must be at least 10000 (tolvarin's portion)"
[[ $PORTIONS -ge 3 ]] || die "--portions must be at least 3"
[[ $THREADS -ge 1 ]] || die "--threads must be at least 1"

bench_init "${positional[0]:-$script_dir/../build}"

files_pass=$((FILES * PORTIONS))
# Room for one pass kept beside one in progress, at a block or more a file, and the metadata.
fs_bytes=$((files_pass * 2 * (SIZE + 4096) + 512 * 1024 * 1024))
IFS=, read -r -a fs_names <<<"$FS_LIST"
for name in "${fs_names[@]}"; do
    case "$name" in
        ext4) make_ext4 "$fs_bytes" $((files_pass * 3 + 10000)) ;;
        xfs) make_xfs "$fs_bytes" ;;
        btrfs) make_btrfs "$fs_bytes" ;;
        exfat) make_exfat "$fs_bytes" ;;
        tmpfs) make_tmpfs "$fs_bytes" ;;
        *) die "--fs: unknown file system \"$name\" (ext4, xfs, btrfs, exfat, tmpfs)" ;;
    esac
done
[[ ${#targets[@]} -gt 0 ]] || die "nothing to measure"

# The seconds of a phase line "Проход 1, фаза stat: 0,123 сек.", with a point.
phase_seconds() { # phase
    sed -n "s/^Проход 1, фаза $1: *\\(.*\\) сек\\.\$/\\1/p" "$tmp_dir/cli.out" | tail -n 1 |
        awk '{ gsub(/[ \302\240]/, ""); gsub(/,/, "."); print }'
}
phase_rate() { # phase
    local seconds
    seconds=$(phase_seconds "$1")
    awk -v f="$files_pass" -v t="$seconds" 'BEGIN { if (t > 0) printf "%.0f", f / t; else print "n/a" }'
}

# Bytes the file system uses, from statfs: what the kept copies took is the difference.
used_bytes() { stat -f -c '%S %b %f' "$1" | awk '{ print $1 * ($2 - $3) }'; }

# Every copy must hold SIZE bytes of the run's fill byte (the default combination, 0xA5).
check_copies() { # folder of the kept pass
    local sum
    sum=$(head -c "$SIZE" /dev/zero | tr '\0' '\245' | md5sum | cut -d' ' -f1)
    find "$1" -type f -print0 | xargs -0 -r md5sum |
        awk -v s="$sum" '{ n++; if ($1 != s) bad++ } END { print n + 0, bad + 0 }'
}

rows=()
started=$(date +%s)
for target in "${targets[@]}"; do
    IFS='|' read -r label point <<<"$target"
    note "$label"
    work=$(mktemp -d "$point/wXXXX")
    scratch+=("$work")
    cells=()

    # create, its copies kept for the check
    drive=$(fresh_folder "$work")
    sync
    before=$(used_bytes "$point")
    if run_cli "$drive" "$FILES" "$PORTIONS" 1 --no-log-full --no-folder-erase; then
        cells+=("$(fmt_rate "$(cli_rate "$FILES" || true)")")
    else
        cells+=("failed")
    fi
    sync
    after=$(used_bytes "$point")
    read -r copies bad < <(check_copies "$drive")
    per_file=$(awk -v a="$after" -v b="$before" -v n="$copies" \
        'BEGIN { if (n > 0) printf "%.0f", (a - b) / n; else print "n/a" }')
    shared=""
    if [[ "$label" == btrfs* ]] && command -v btrfs >/dev/null 2>&1; then
        # btrfs says itself how much of the copies' data is shared with any other file.
        shared=$(btrfs filesystem du -s --raw "$drive" 2>/dev/null | awk 'NR == 2 { print $3 }')
    fi
    rm -rf --one-file-system -- "$drive"

    for options in "--threads $THREADS" "--threads $THREADS --files-per-dir 1000" \
        "--threads $THREADS --sync fsync"; do
        drive=$(fresh_folder "$work")
        # shellcheck disable=SC2086  # the options are words
        if run_cli "$drive" "$FILES" "$PORTIONS" 1 --no-log-full $options; then
            cells+=("$(fmt_rate "$(cli_rate "$FILES" || true)")")
        else
            cells+=("failed")
        fi
        rm -rf --one-file-system -- "$drive"
    done

    drive=$(fresh_folder "$work")
    if run_cli "$drive" "$FILES" "$PORTIONS" 1 --no-log-full --phases create,stat,read,delete; then
        for phase in stat read delete; do cells+=("$(phase_rate "$phase")"); done
    else
        cells+=(failed failed failed)
    fi
    rm -rf --one-file-system -- "$drive"

    check="$copies copies, $bad wrong; $per_file bytes on disk a copy"
    [[ -n "$shared" ]] && check+="; shared bytes $shared"
    rows+=("| $label | $(join_values "${cells[@]}" | sed 's/ / | /g') | $check |")
done

echo
echo "files/s, $SIZE-byte files, $FILES x $PORTIONS portions, one pass; $THREADS writers in" \
    "threads, dirs (1000 a folder) and fsync; $(($(date +%s) - started)) s:"
echo "| file system | create | threads | dirs | fsync | stat | read | delete | copies kept by create |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
printf '%s\n' "${rows[@]}"
