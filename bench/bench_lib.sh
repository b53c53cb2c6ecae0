# SPDX-License-Identifier: GPL-3.0-or-later
# Shared parts of the benchmarks (run_bench.sh, run_mpi_bench.sh, workload_bench.sh,
# fs_matrix.sh, writers_bench.sh): file systems made for a run and removed on every way out, the
# programs, mdtest built from the IOR suite, tolvarin-cli's rate from its own average line,
# fs_mark's rate, medians and ratios. Sourced,
# not run; the sourcing script sets `set -euo pipefail` and SIZE, and calls bench_init with its
# build folder (run_mpi_bench.sh, which runs no tolvarin-cli, finds its program itself).
# shellcheck shell=bash

note() { echo "${BENCH_NAME:-bench}: $*" >&2; }
die() {
    note "$*"
    exit 2
}

count_arg() { # option, value
    [[ "$2" =~ ^[0-9]+$ ]] || die "$1 takes a whole number, not \"$2\""
    printf '%s' "$2"
}

# tolvarin-cli keeps the caller's locale, as a user would run it; the scripts' own sorting and
# arithmetic read numbers with a point.
if [[ -n "${LC_ALL+set}" ]]; then
    cli_locale=(env "LC_ALL=$LC_ALL")
else
    cli_locale=(env -u LC_ALL)
fi
export LC_ALL=C

is_root=0
[[ $(id -u) -eq 0 ]] && is_root=1

# Everything made here is listed for the trap, which undoes it in reverse order on every way out.
tmp_dir=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-bench.XXXXXX")
scratch=()
mounts=()
fuse_mounts=()
loops=()
images=()
# shellcheck disable=SC2317  # called through the trap
bench_cleanup() {
    local item i
    for item in "${scratch[@]}"; do
        [[ -n "$item" && -d "$item" ]] && rm -rf --one-file-system -- "$item"
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -- "${mounts[i]}" 2>/dev/null || umount -l -- "${mounts[i]}" 2>/dev/null || true
        rmdir -- "${mounts[i]}" 2>/dev/null || true
    done
    for item in "${loops[@]}"; do losetup -d "$item" 2>/dev/null || true; done
    for item in "${images[@]}"; do rm -f -- "$item"; done
    rm -rf -- "$tmp_dir"
    return 0
}
trap bench_cleanup EXIT
trap 'exit 130' INT TERM

install_package() { # package, the command it brings
    command -v "$2" >/dev/null 2>&1 && return 0
    if [[ $is_root -eq 1 ]] && command -v apt-get >/dev/null 2>&1; then
        note "installing $1"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1" >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 &&
                DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1" >/dev/null 2>&1; } ||
            true
    fi
    command -v "$2" >/dev/null 2>&1
}

bench_init() { # build folder
    local build_dir=$1 candidate
    [[ -d "$build_dir" ]] || die "build folder not found: $build_dir"
    build_dir=$(cd "$build_dir" && pwd)
    cli=""
    for candidate in "${TOLVARIN_CLI:-}" "$build_dir/cli/tolvarin-cli" "$build_dir/tolvarin-cli"; do
        if [[ -n "$candidate" && -x "$candidate" ]]; then
            cli=$candidate
            break
        fi
    done
    [[ -n "$cli" ]] || die "tolvarin-cli not found in $build_dir/cli (build it, or set TOLVARIN_CLI)"
    raw_loop="$build_dir/bench/tolvarin-bench-raw-loop"
    if [[ ! -x "$raw_loop" ]]; then
        raw_loop="$tmp_dir/tolvarin-bench-raw-loop"
        note "building the raw loop into $tmp_dir"
        "${CXX:-c++}" -std=c++17 -O2 -o "$raw_loop" "$(dirname "${BASH_SOURCE[0]}")/raw_create_loop.cpp"
    fi
}

# ---- mdtest of the IOR suite ---------------------------------------------------------------
# One clone and build for every script, made at run time and never part of the tree: the IOR
# suite from IOR_SOURCE is cloned into IOR_DIR/ior (git ignores bench/.peer) and built there on
# the first run. The scripts' --ior-dir, --ior-source and --mdtest set IOR_DIR, IOR_SOURCE and
# MDTEST; IOR_REPO, read before --ior-source existed, still names the repository.

IOR_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/.peer
IOR_SOURCE=${IOR_REPO:-https://github.com/hpc/ior.git}
MDTEST=""

# Sets `mdtest` to the program: MDTEST when given, else the one built in IOR_DIR, building it
# first when it is not there. Says why and fails when it cannot.
find_mdtest() {
    if [[ -n "$MDTEST" ]]; then
        [[ -x "$MDTEST" ]] || { note "--mdtest: not a program: $MDTEST"; return 1; }
        mdtest=$MDTEST
        return
    fi
    local source=$IOR_DIR/ior
    if [[ ! -x "$source/src/mdtest" ]]; then
        command -v mpicc >/dev/null || { note "no mpicc (libopenmpi-dev): no mdtest"; return 1; }
        # A clone that an interrupted run left half made is made again.
        if [[ ! -d "$source/.git" ]] || ! git -C "$source" rev-parse -q --verify HEAD >/dev/null; then
            note "cloning the IOR suite from $IOR_SOURCE into $source"
            mkdir -p "$IOR_DIR"
            rm -rf -- "$source"
            git clone -q --depth 1 "$IOR_SOURCE" "$source" 2>"$tmp_dir/ior.out" ||
                git clone -q "$IOR_SOURCE" "$source" 2>"$tmp_dir/ior.out" || {
                note "cannot clone $IOR_SOURCE (see --ior-source, --mdtest): no mdtest"
                return 1
            }
        fi
        note "building mdtest in $source"
        # As many jobs as the cores this script may use, four at most.
        local jobs
        jobs=$(nproc)
        ((jobs > 4)) && jobs=4
        (cd "$source" && ./bootstrap && ./configure --quiet && make -j"$jobs" -s) \
            >>"$tmp_dir/ior.out" 2>&1 || {
            note "the IOR suite did not build (autoconf, automake, libopenmpi-dev?): no mdtest"
            tail -n 20 "$tmp_dir/ior.out" >&2
            return 1
        }
    fi
    # shellcheck disable=SC2034  # run by the sourcing script
    mdtest=$source/src/mdtest
}

# ---- numbers -------------------------------------------------------------------------------

median() { # values...
    printf '%s\n' "$@" | sed '/^$/d' | sort -g | awk '{v[NR] = $1}
        END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2];
              else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() {
    awk -v a="$1" -v b="$2" \
        'BEGIN { if (a == "" || b == "" || b == 0) print ""; else printf "%.3f", a / b }'
}
fmt_rate() { awk -v r="$1" 'BEGIN { if (r == "") print "n/a"; else printf "%.0f", r }'; }
fmt_ratio() { [[ -n "$1" ]] && printf '%s' "$1" || printf 'n/a'; }
join_values() { printf '%s\n' "$@" | awk '{printf "%s%s", (NR > 1 ? " " : ""), ($1 == "" ? "-" : $1)}'; }

# ---- file systems --------------------------------------------------------------------------
# Each make_<fs> adds "label|mount point" to `targets`, or says why it cannot.

targets=()

# Short paths: fs_mark takes folder paths of about 36 bytes at most (less with -D).
new_point() { mktemp -d "/tmp/tv$1XXXX"; }

make_tmpfs() { # bytes
    local point
    if [[ $is_root -eq 0 ]]; then
        point=$(mktemp -d /dev/shm/tvb.XXXXXX)
        scratch+=("$point")
        targets+=("tmpfs (/dev/shm)|$point")
        return
    fi
    point=$(new_point t)
    mount -t tmpfs -o "size=$1,mode=0700" tolvarin-bench "$point"
    mounts+=("$point")
    targets+=("tmpfs|$point")
}

# A loop image in IMAGE_DIR made by `mkfs...`, mounted through a loop device.
make_loop_fs() { # label, type, bytes, mkfs command...
    local label=$1 type=$2 bytes=$3
    shift 3
    if [[ $is_root -eq 0 ]]; then
        note "not root: no loop-mounted $label"
        return
    fi
    [[ -d "$IMAGE_DIR" ]] || die "--image-dir: no such folder: $IMAGE_DIR"
    local image point loop image_fs
    image=$(mktemp "$IMAGE_DIR/tolvarin-bench-$type.XXXXXX.img")
    images+=("$image")
    truncate -s "$bytes" "$image"
    if ! "$@" "$image" >"$tmp_dir/mkfs.out" 2>&1; then
        note "$1 failed: no $label"
        cat "$tmp_dir/mkfs.out" >&2
        return
    fi
    loop=$(losetup --find --show "$image")
    loops+=("$loop")
    point=$(new_point "$type")
    if [[ "$type" == exfat ]]; then
        # exFAT through FUSE, as the kernel of this machine may have no driver of its own.
        mount.exfat-fuse "$loop" "$point" >/dev/null 2>&1 || {
            note "mount.exfat-fuse failed: no $label"
            rmdir "$point"
            return
        }
    else
        mount -t "$type" "$loop" "$point" || {
            note "mount -t $type failed: no $label"
            rmdir "$point"
            return
        }
    fi
    mounts+=("$point")
    image_fs=$(findmnt -n -o FSTYPE -T "$IMAGE_DIR" | tail -n 1)
    targets+=("$label (loop, image on $image_fs)|$point")
}

make_ext4() { # bytes, inodes
    # Inode tables written now, so that no background initialisation runs during the rounds.
    make_loop_fs ext4 ext4 "$1" mkfs.ext4 -q -F -I 256 -N "$2" \
        -E lazy_itable_init=0,lazy_journal_init=0
}
make_xfs() { # bytes
    install_package xfsprogs mkfs.xfs || { note "no mkfs.xfs (xfsprogs): no XFS"; return; }
    make_loop_fs XFS xfs "$1" mkfs.xfs -q -f
}
make_btrfs() { # bytes
    install_package btrfs-progs mkfs.btrfs || { note "no mkfs.btrfs (btrfs-progs): no btrfs"; return; }
    make_loop_fs btrfs btrfs "$1" mkfs.btrfs -q -f
}
make_exfat() { # bytes
    install_package exfatprogs mkfs.exfat || { note "no mkfs.exfat (exfatprogs): no exFAT"; return; }
    install_package exfat-fuse mount.exfat-fuse || { note "no exfat-fuse: no exFAT"; return; }
    # Clusters of 4 KiB, as the other file systems' blocks: mkfs.exfat's default for a volume of
    # this size is 32 KiB a cluster, and a pass of small copies would fill the image.
    make_loop_fs exFAT exfat "$1" mkfs.exfat -c 4K
}

fresh_folder() { mktemp -d "$1/rXXXX"; }

# Writes out everything the previous contender left: its deletions on the file system measured
# and, for a loop image, the image's own dirty pages on the disk below. Without it the next
# contender's fsyncs wait behind that write-back, and whoever runs second in a round pays for
# the first one's clean-up.
settle_file_systems() { sync; }

# ---- contenders ----------------------------------------------------------------------------

# Runs tolvarin-cli with the precise clock; its lines land in $tmp_dir/cli.out.
run_cli() { # drive folder, files a portion, portions, passes, extra options...
    local drive=$1 fp=$2 pc=$3 passes=$4
    shift 4
    local prog="$tmp_dir/program"
    rm -rf -- "$prog"
    mkdir -p "$prog"
    # --no-history: a benchmark's runs are no user's.
    if ! "${cli_locale[@]}" "$cli" --no-history --precise-clock --size "$SIZE" --files-portion "$fp" \
        --portion-count "$pc" --passes "$passes" --drive "$drive" --program-folder "$prog" "$@" \
        >"$tmp_dir/cli.out" 2>"$tmp_dir/cli.err"; then
        note "tolvarin-cli failed:"
        cat "$tmp_dir/cli.err" >&2
        return 1
    fi
}

# The average line gives seconds rounded to 3 decimals with the locale's separator: "0,123" or
# "0.123". Prints the number with a point.
parse_average() { # cli stdout file
    sed -n 's/^Усредненное время создания порциЙ: *\(.*\) сек\.$/\1/p' "$1" | tail -n 1 |
        awk '{
            gsub(/[ \302\240]/, "")
            if (index($0, ",") && index($0, ".")) {
                if (index($0, ",") < index($0, ".")) gsub(/,/, ""); else gsub(/\./, "")
            }
            gsub(/,/, ".")
            print
        }'
}

# tolvarin's own figure: files a portion over its average portion time, portion 1 left out.
cli_rate() { # files a portion
    local avg
    avg=$(parse_average "$tmp_dir/cli.out")
    if [[ -z "$avg" ]] || ! awk -v t="$avg" 'BEGIN { exit !(t > 0) }'; then
        note "no usable average line from tolvarin-cli (a portion too short for 3 decimals?)"
        return 1
    fi
    awk -v f="$1" -v t="$avg" 'BEGIN { print f / t }'
}

# By fs_mark's rule, from tolvarin's result document: the files of portions 2 and up over the sum
# of their mean writer times (each portion's writers' own seconds, averaged).
writers_mean_rate() { # result document
    python3 - "$1" "$(dirname "${BASH_SOURCE[0]}")" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import document_figures
print(document_figures.workload_rates(sys.argv[1])[1])
PY
}

# fs_mark over loops of `files` per thread, files kept between loops so that the folders fill up
# as a tolvarin pass does, names of about tolvarin's length (22 bytes). Its loop 1 is left out as
# tolvarin's portion 1 is; the rate is the other loops' files over their summed times.
fsmark_rate() { # loops, fs_mark options (-t, -n, -S, -d ...)
    local iterations=$1
    shift
    (cd "$tmp_dir" && fs_mark -s "$SIZE" -w "$SIZE" -L "$iterations" -k -p 22 -r 6 \
        -l "$tmp_dir/fs_mark.log" "$@") >"$tmp_dir/fs_mark.out" 2>&1 || {
        note "fs_mark failed:"
        cat "$tmp_dir/fs_mark.out" >&2
        return 1
    }
    rm -f "$tmp_dir/fs_mark.log"
    awk '/^FSUse%/ {table = 1; next}
        table && NF >= 4 && $4 ~ /^[0-9.]+$/ && ++row > 1 {
            count = $2 - last; last = $2; files += count; seconds += count / $4; next }
        table && NF >= 4 && $4 ~ /^[0-9.]+$/ { last = $2 }
        END { if (seconds > 0) print files / seconds }' "$tmp_dir/fs_mark.out"
}
