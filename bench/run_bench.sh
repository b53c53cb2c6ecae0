#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares tolvarin's file-creation rate with the bare openat/write/close loop and with fs_mark
# on the same file system, in one run of alternating rounds, and prints the ratios.
#
# Usage: bench/run_bench.sh [OPTIONS] [BUILD_DIR [FOLDER ...]]
#   BUILD_DIR            the CMake build folder (default: <repo>/build; "" also means it)
#   FOLDER               measure in a scratch folder inside this one instead of the default file
#                        systems (those named with --fs are measured as well)
# What is measured:
#   --fs LIST            file systems to make and measure, from tmpfs,ext4 (default: both; "none"
#                        for FOLDERs only). tmpfs is a fresh mount, ext4 a loop image; both need
#                        root (without it tmpfs is /dev/shm and ext4 is left out)
#   --image-dir DIR      folder of the ext4 loop image (default: /var/tmp, a disk)
#   --rounds N           alternating rounds (default 4, 2 in the portion mode); medians are
#                        taken over the rounds
#   --size BYTES         file size (default 512)
#   --files-portion N    files a portion (default 10000)
#   --portion-count N    portions a pass (default 5)
#   --passes N           passes a run (default 2, 1 in the portion mode)
#   --no-fsmark          leave fs_mark out
#   --memory             also the peak resident memory of one tolvarin pass of 200000 names
# Portion mode (instead of the ratios above):
#   --portion-mode       files/s with --files-portion 1 against --files-portion BIG for the same
#                        total, tolvarin and the raw loop each
#   --total N            files a pass in the portion mode (default 100000)
#   --big-portion N      BIG (default 10000); --total must be a multiple of at least 3 of them
#
# A round runs every contender once, in reverse order every other round, so that slow drifts of
# the machine fall on all of them alike. Rates on a busy machine vary between runs: compare the
# figures of one invocation, and raise --rounds for steadier medians.
set -euo pipefail
shopt -s inherit_errexit
BENCH_NAME=run_bench
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$script_dir")
# shellcheck source=bench/bench_lib.sh
source "$script_dir/bench_lib.sh"

SIZE=512
FILES_PORTION=10000
PORTION_COUNT=5
PASSES=
ROUNDS=
FS_LIST=tmpfs,ext4
IMAGE_DIR=/var/tmp
WANT_FSMARK=1
WANT_MEMORY=0
PORTION_MODE=0
TOTAL=100000
BIG_PORTION=10000
# 200000 names in one pass: the name table the window builds with its default settings.
MEMORY_FILES=200000

usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }

positional=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --fs) FS_LIST=${2:?--fs takes a list}; shift ;;
        --image-dir) IMAGE_DIR=${2:?--image-dir takes a folder}; shift ;;
        --rounds) ROUNDS=$(count_arg "$1" "${2:-}"); shift ;;
        --size) SIZE=$(count_arg "$1" "${2:-}"); shift ;;
        --files-portion) FILES_PORTION=$(count_arg "$1" "${2:-}"); shift ;;
        --portion-count) PORTION_COUNT=$(count_arg "$1" "${2:-}"); shift ;;
        --passes) PASSES=$(count_arg "$1" "${2:-}"); shift ;;
        --no-fsmark) WANT_FSMARK=0 ;;
        --memory) WANT_MEMORY=1 ;;
        --portion-mode) PORTION_MODE=1 ;;
        --total) TOTAL=$(count_arg "$1" "${2:-}"); shift ;;
        --big-portion) BIG_PORTION=$(count_arg "$1" "${2:-}"); shift ;;
        -h | --help) usage; exit 0 ;;
        -*) die "unknown option $1 (see --help)" ;;
        *) positional+=("$1") ;;
    esac
    shift
done

# The portion mode's runs are ten times longer: fewer of them by default.
if [[ $PORTION_MODE -eq 1 ]]; then
    ROUNDS=${ROUNDS:-2}
    PASSES=${PASSES:-1}
else
    ROUNDS=${ROUNDS:-4}
    PASSES=${PASSES:-2}
fi
[[ $ROUNDS -ge 1 ]] || die "--rounds must be at least 1"
[[ $PASSES -ge 1 ]] || die "--passes must be at least 1"
[[ $PORTION_COUNT -ge 3 ]] || die "--portion-count must be at least 3 (tolvarin's own bound)"
[[ $FILES_PORTION -eq 1 || $FILES_PORTION -ge 10000 ]] ||
    die "--files-portion must be 1 or at least 10000 (tolvarin's own bound)"
if [[ $PORTION_MODE -eq 0 && $FILES_PORTION -eq 1 ]]; then
    die "--files-portion 1: a portion is too short for tolvarin's average line; see --portion-mode"
fi
if [[ $PORTION_MODE -eq 1 ]]; then
    [[ $BIG_PORTION -ge 10000 ]] || die "--big-portion must be at least 10000"
    [[ $((TOTAL % BIG_PORTION)) -eq 0 && $((TOTAL / BIG_PORTION)) -ge 3 ]] ||
        die "--total must be a multiple of --big-portion ($BIG_PORTION), at least 3 of them"
fi

build_dir=${positional[0]:-}
[[ -n "$build_dir" ]] || build_dir="$repo_dir/build"
folders=("${positional[@]:1}")
if [[ ${#folders[@]} -gt 0 && "$FS_LIST" == "tmpfs,ext4" ]]; then
    FS_LIST=none
fi
bench_init "$build_dir"

have_fsmark=0
if [[ $PORTION_MODE -eq 0 && $WANT_FSMARK -eq 1 ]]; then
    if install_package fsmark fs_mark; then
        have_fsmark=1
    else
        note "fs_mark is not available (Debian package fsmark): its part is left out"
    fi
fi
have_time=0
if [[ $WANT_MEMORY -eq 1 ]]; then
    if [[ -x /usr/bin/time ]] || install_package time /usr/bin/time; then
        /usr/bin/time -v true >/dev/null 2>&1 && have_time=1
    fi
    [[ $have_time -eq 1 ]] || note "GNU time (/usr/bin/time -v) is not available: no peak memory"
fi

# ---- numbers -------------------------------------------------------------------------------

plural() { if [[ $1 -eq 1 ]]; then printf '1 %s' "$2"; else printf '%s %s' "$1" "$3"; fi; }
join_rates() { printf '%s\n' "$@" | awk '{printf "%s%.0f", (NR > 1 ? " " : ""), $1}'; }
join_ratios() { printf '%s\n' "$@" | awk '{printf "%s%s", (NR > 1 ? " " : ""), $1}'; }

# ---- file systems --------------------------------------------------------------------------

# Files the largest run keeps at once, for the size of the file systems made here.
if [[ $PORTION_MODE -eq 1 ]]; then
    most_files=$((TOTAL * PASSES))
else
    most_files=$((FILES_PORTION * PORTION_COUNT))
fi
if [[ $WANT_MEMORY -eq 1 && $most_files -lt $MEMORY_FILES ]]; then
    most_files=$MEMORY_FILES
fi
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
# "label|folder|own": an own folder is one made here for the run (a mount, or a scratch folder
# in /dev/shm), measured at its root and dropped whole.
targets=("${targets[@]/%/|own}")
for folder in "${folders[@]}"; do
    [[ -d "$folder" ]] || die "not a folder: $folder"
    fstype=$(findmnt -n -o FSTYPE -T "$folder" 2>/dev/null | tail -n 1)
    targets+=("${fstype:-?} ($folder)|$folder|")
done
[[ ${#targets[@]} -gt 0 ]] || die "nothing to measure"

# ---- contenders ----------------------------------------------------------------------------
# Each prints one rate in files a second on standard output; its own output goes to $tmp_dir.

# tolvarin's own figure: files a portion over its average portion time, portion 1 left out.
cli_rate_from_lines() { # files a portion
    local avg
    avg=$(parse_average "$tmp_dir/cli.out")
    if [[ -z "$avg" ]] || ! awk -v t="$avg" 'BEGIN { exit !(t > 0) }'; then
        note "no usable line \"Усредненное время создания порциЙ: ... сек.\" from tolvarin-cli" \
            "(a portion too short for its 3 decimals?)"
        return 1
    fi
    awk -v f="$1" -v t="$avg" 'BEGIN { print f / t }'
}

# The same stretch read from the copies kept in their pass folders: from the last write of
# portion 1 to the last write of the pass, by the files' modification times. Works for any
# portion size, also 1, where the average line rounds to 0; the kernel's timestamps step by one
# clock tick (a few ms), small against a pass of a second or more.
cli_rate_from_files() { # drive folder, files a portion
    find "$1" -mindepth 2 -type f -printf '%h\t%T@\n' | sort -t $'\t' -k1,1 -k2,2g |
        awk -F '\t' -v fp="$2" '
            $1 != dir { dir = $1; n = 0 }
            { n++; if (n == fp) first[dir] = $2; last[dir] = $2; count[dir] = n }
            END {
                for (d in count) { files += count[d] - fp; seconds += last[d] - first[d] }
                if (seconds > 0) print files / seconds
            }'
}

cli_main() { # parent folder
    local drive rate
    drive=$(fresh_folder "$1")
    run_cli "$drive" "$FILES_PORTION" "$PORTION_COUNT" "$PASSES"
    rate=$(cli_rate_from_lines "$FILES_PORTION")
    rm -rf --one-file-system -- "$drive"
    printf '%s' "$rate"
}

raw_run() { # parent folder, files a portion, portions, passes
    local dir rate
    dir=$(fresh_folder "$1")
    "$raw_loop" "$dir" "$SIZE" "$2" "$3" "$4" >"$tmp_dir/raw.out" || {
        note "the raw loop failed"
        return 1
    }
    rate=$(awk '/^files_per_second/ {print $2}' "$tmp_dir/raw.out")
    rm -rf --one-file-system -- "$dir"
    [[ -n "$rate" ]] || { note "the raw loop gave no rate"; return 1; }
    printf '%s' "$rate"
}
raw_main() { raw_run "$1" "$FILES_PORTION" "$PORTION_COUNT" "$PASSES"; }

# fs_mark, one thread, no sync, files kept between its loops so that the folder fills up as a
# tolvarin pass does, names of about the same length (22 bytes). One fs_mark process a pass, in a
# fresh folder; its loop 1 is left out as tolvarin's portion 1 is, and its other loops' times are
# added up (files over total time, not a mean of rates).
fsmark_main() { # parent folder
    local pass dir rate
    : >"$tmp_dir/fs_mark.rows"
    for ((pass = 1; pass <= PASSES; pass++)); do
        dir=$(fresh_folder "$1")
        # fs_mark writes its log into the current folder unless told otherwise; run it from ours.
        (cd "$tmp_dir" && fs_mark -S 0 -s "$SIZE" -w "$SIZE" -n "$FILES_PORTION" \
            -L "$PORTION_COUNT" -t 1 -k -p 22 -r 6 -l "$tmp_dir/fs_mark.log" -d "$dir/d") \
            >"$tmp_dir/fs_mark.out" 2>&1 || {
            note "fs_mark failed:"
            cat "$tmp_dir/fs_mark.out" >&2
            return 1
        }
        awk '/^FSUse%/ {table = 1; next}
            table && NF >= 4 && $4 ~ /^[0-9.]+$/ && ++row > 1 {print $4}' \
            "$tmp_dir/fs_mark.out" >>"$tmp_dir/fs_mark.rows"
        rm -rf --one-file-system -- "$dir" "$tmp_dir/fs_mark.log"
    done
    rate=$(awk -v f="$FILES_PORTION" '$1 > 0 {files += f; seconds += f / $1}
        END { if (seconds > 0) print files / seconds }' "$tmp_dir/fs_mark.rows")
    [[ -n "$rate" ]] || { note "fs_mark gave no rate"; return 1; }
    printf '%s' "$rate"
}

# ---- modes ---------------------------------------------------------------------------------

summary=()

print_rates() { # label, values...
    local label=$1
    shift
    printf '  %-40s %10s   [%s]\n' "$label" "$(fmt_rate "$(median "$@")")" "$(join_rates "$@")"
}
print_ratios() { # label, values...
    local label=$1
    shift
    local all=() v
    for v in "$@"; do [[ -n "$v" ]] && all+=("$v"); done
    local m=""
    [[ ${#all[@]} -gt 0 ]] && m=$(median "${all[@]}")
    printf '  %-40s %10s   [%s]\n' "$label" "$(fmt_ratio "$(ratio "$m" 1)")" \
        "$(join_ratios "${all[@]}")"
}

# Runs the contenders of one round in the given order; each result lands in rate_<name>.
run_round() { # round number, parent folder, contenders...
    local round=$1 parent=$2
    shift 2
    local order=("$@") i name
    if ((round % 2 == 0)); then
        order=()
        for ((i = $# - 1; i >= 0; i--)); do order+=("${@:i+1:1}"); done
    fi
    local rate
    for name in "${order[@]}"; do
        note "  round $round/$ROUNDS: $name"
        rate=$("$name" "$parent")
        printf -v "rate_$name" '%s' "$rate"
    done
}

ratio_mode() { # label, folder
    local label=$1 parent=$2 round
    local contenders=(cli_main raw_main) have_fsmark=$have_fsmark
    # fs_mark's folder is PARENT/r.XXXXXX/d, and it takes less than 40 bytes.
    if [[ $have_fsmark -eq 1 && ${#parent} -gt 28 ]]; then
        note "$label: $parent is too long a path for fs_mark (at most 28 bytes here): no fs_mark"
        have_fsmark=0
    fi
    if [[ $have_fsmark -eq 1 ]]; then contenders+=(fsmark_main); fi
    local cli_rates=() raw_rates=() fsmark_rates=() to_raw=() to_fsmark=()
    local rate_cli_main rate_raw_main rate_fsmark_main
    note "$label: $(plural "$ROUNDS" round rounds) of ${contenders[*]}"
    for ((round = 1; round <= ROUNDS; round++)); do
        rate_fsmark_main=""
        run_round "$round" "$parent" "${contenders[@]}"
        cli_rates+=("$rate_cli_main")
        raw_rates+=("$rate_raw_main")
        to_raw+=("$(ratio "$rate_cli_main" "$rate_raw_main")")
        if [[ $have_fsmark -eq 1 ]]; then
            fsmark_rates+=("$rate_fsmark_main")
            to_fsmark+=("$(ratio "$rate_cli_main" "$rate_fsmark_main")")
        fi
    done

    echo
    echo "$label: $SIZE-byte files, $FILES_PORTION files x $PORTION_COUNT portions," \
        "$(plural "$PASSES" pass passes), portion 1 left out; $(plural "$ROUNDS" round rounds)"
    printf '  %-40s %10s   %s\n' "files/s" "median" "[each round]"
    print_rates "tolvarin-cli" "${cli_rates[@]}"
    print_rates "raw loop" "${raw_rates[@]}"
    if [[ $have_fsmark -eq 1 ]]; then print_rates "fs_mark" "${fsmark_rates[@]}"; fi
    print_ratios "ratio tolvarin / raw loop" "${to_raw[@]}"
    if [[ $have_fsmark -eq 1 ]]; then
        print_ratios "ratio tolvarin / fs_mark" "${to_fsmark[@]}"
    fi

    local fsmark_cell="n/a" fsmark_ratio_cell="n/a"
    if [[ $have_fsmark -eq 1 ]]; then
        fsmark_cell=$(fmt_rate "$(median "${fsmark_rates[@]}")")
        fsmark_ratio_cell=$(fmt_ratio "$(ratio "$(median "${to_fsmark[@]}")" 1)")
    fi
    summary+=("| $label | $(fmt_rate "$(median "${cli_rates[@]}")") |\
 $(fmt_rate "$(median "${raw_rates[@]}")") | $fsmark_cell |\
 $(fmt_ratio "$(ratio "$(median "${to_raw[@]}")" 1)") | $fsmark_ratio_cell |")

    if [[ $have_time -eq 1 ]]; then
        local drive prog="$tmp_dir/program" rss
        drive=$(fresh_folder "$parent")
        rm -rf -- "$prog"
        mkdir -p "$prog"
        note "$label: peak memory of one pass of $MEMORY_FILES names"
        /usr/bin/time -v -o "$tmp_dir/rss" "${cli_locale[@]}" "$cli" --no-history --precise-clock \
            --size "$SIZE" --files-portion 10000 --portion-count $((MEMORY_FILES / 10000)) \
            --passes 1 \
            --drive "$drive" --program-folder "$prog" >/dev/null 2>"$tmp_dir/cli.err" || {
            note "tolvarin-cli failed:"
            cat "$tmp_dir/cli.err" >&2
            return 1
        }
        rss=$(awk -F': *' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$tmp_dir/rss")
        printf '  %-40s %10s\n' "tolvarin-cli peak RSS, MiB" "$rss"
        rm -rf --one-file-system -- "$drive"
    fi
}

# The portion-mode contenders: the same total a pass, in portions of 1 and of BIG.
cli_portion() { # parent, files a portion
    local drive rate
    drive=$(fresh_folder "$1")
    # The copies stay for their timestamps; the folder goes when they have been read.
    run_cli "$drive" "$2" $((TOTAL / $2)) "$PASSES" --no-folder-erase
    rate=$(cli_rate_from_files "$drive" "$2")
    # The average line can be read only when a portion lasts well beyond its 3 decimals.
    if [[ $2 -ne 1 ]]; then cli_rate_from_lines "$2" >>"$tmp_dir/line_rates"; fi
    rm -rf --one-file-system -- "$drive"
    [[ -n "$rate" ]] || { note "no copies with timestamps in $drive"; return 1; }
    printf '%s' "$rate"
}
cli_one() { cli_portion "$1" 1; }
cli_big() { cli_portion "$1" "$BIG_PORTION"; }
raw_one() { raw_run "$1" 1 "$TOTAL" "$PASSES"; }
raw_big() { raw_run "$1" "$BIG_PORTION" $((TOTAL / BIG_PORTION)) "$PASSES"; }

portion_mode() { # label, folder
    local label=$1 parent=$2 round
    local one=() big=() raw1=() rawb=() one_to_big=() one_to_raw=() big_to_raw=()
    local rate_cli_one rate_cli_big rate_raw_one rate_raw_big
    : >"$tmp_dir/line_rates"
    note "$label: $(plural "$ROUNDS" round rounds), $TOTAL files a pass" \
        "in portions of 1 and of $BIG_PORTION"
    for ((round = 1; round <= ROUNDS; round++)); do
        run_round "$round" "$parent" cli_one cli_big raw_one raw_big
        one+=("$rate_cli_one")
        big+=("$rate_cli_big")
        raw1+=("$rate_raw_one")
        rawb+=("$rate_raw_big")
        one_to_big+=("$(ratio "$rate_cli_one" "$rate_cli_big")")
        one_to_raw+=("$(ratio "$rate_cli_one" "$rate_raw_one")")
        big_to_raw+=("$(ratio "$rate_cli_big" "$rate_raw_big")")
    done

    echo
    echo "$label: $SIZE-byte files, $TOTAL files a pass, $(plural "$PASSES" pass passes)," \
        "portion 1 left out; $(plural "$ROUNDS" round rounds)"
    printf '  %-40s %10s   %s\n' "files/s" "median" "[each round]"
    print_rates "tolvarin-cli, portions of 1" "${one[@]}"
    print_rates "tolvarin-cli, portions of $BIG_PORTION" "${big[@]}"
    local line_rates
    mapfile -t line_rates <"$tmp_dir/line_rates"
    print_rates "  the same by its average line" "${line_rates[@]}"
    print_rates "raw loop, portions of 1" "${raw1[@]}"
    print_rates "raw loop, portions of $BIG_PORTION" "${rawb[@]}"
    print_ratios "tolvarin 1 / tolvarin $BIG_PORTION" "${one_to_big[@]}"
    print_ratios "tolvarin / raw loop, portions of 1" "${one_to_raw[@]}"
    print_ratios "tolvarin / raw loop, portions of $BIG_PORTION" "${big_to_raw[@]}"

    summary+=("| $label | $(fmt_rate "$(median "${one[@]}")") |\
 $(fmt_rate "$(median "${big[@]}")") | $(fmt_rate "$(median "${raw1[@]}")") |\
 $(fmt_rate "$(median "${rawb[@]}")") | $(fmt_ratio "$(ratio "$(median "${one_to_big[@]}")" 1)") |\
 $(fmt_ratio "$(ratio "$(median "${one_to_raw[@]}")" 1)") |\
 $(fmt_ratio "$(ratio "$(median "${big_to_raw[@]}")" 1)") |")
}

started=$(date +%s)
for target in "${targets[@]}"; do
    IFS='|' read -r label folder own <<<"$target"
    if [[ -z "$own" ]]; then
        # Short names: fs_mark takes folder paths of less than 40 bytes only.
        folder=$(mktemp -d "$folder/tvb.XXXXXX")
        scratch+=("$folder")
    fi
    if [[ $PORTION_MODE -eq 1 ]]; then
        portion_mode "$label" "$folder"
    else
        ratio_mode "$label" "$folder"
    fi
done

echo
echo "Summary (medians over $(plural "$ROUNDS" round rounds); $(($(date +%s) - started)) s):"
if [[ $PORTION_MODE -eq 1 ]]; then
    echo "| file system | tolvarin 1 | tolvarin $BIG_PORTION | raw 1 | raw $BIG_PORTION |" \
        "tolvarin 1 / $BIG_PORTION | tolvarin / raw, 1 | tolvarin / raw, $BIG_PORTION |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
else
    echo "| file system | tolvarin files/s | raw loop files/s | fs_mark files/s |" \
        "tolvarin / raw loop | tolvarin / fs_mark |"
    echo "|---|---:|---:|---:|---:|---:|"
fi
printf '%s\n' "${summary[@]}"
