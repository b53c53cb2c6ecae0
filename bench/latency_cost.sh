#!/usr/bin/env bash
# What timing every copy (tolvarin-cli --latency) costs: the creation rate with and without it,
# run after run in turns on the same folder, and their ratio. The timed copies should keep at
# least 95 % of the rate; the script says whether they did.
#
# Usage: bench/latency_cost.sh [BUILD_DIR] [FOLDER] [PAIRS]
#   BUILD_DIR  the CMake build folder (default: <repo>/build)
#   FOLDER     where to measure; a fresh scratch folder is made inside and removed after
#              (default: /dev/shm, a tmpfs, where a copy is cheapest and the timing weighs most)
#   PAIRS      runs with and without the option, taken in turns (default: 7)
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${1:-$(dirname "$script_dir")/build}
folder=${2:-/dev/shm}
pairs=${3:-7}
cli="$build_dir/cli/tolvarin-cli"
[[ -x "$cli" ]] || { echo "latency_cost: no tolvarin-cli in $build_dir/cli" >&2; exit 1; }

scratch=$(mktemp -d "$folder/tolvarin-latency.XXXXXX")
trap 'rm -rf --one-file-system -- "$scratch"' EXIT
trap 'exit 130' INT TERM
mkdir "$scratch/drive" "$scratch/program"

# Files per second over portions 2 to 5, as the run's own analysis reports them.
rate() {
    "$cli" --no-history --precise-clock --no-log-full --files-portion 10000 --portion-count 5 \
        --passes 3 --drive "$scratch/drive" --program-folder "$scratch/program" \
        --output-format json "$@" |
        python3 -c 'import json,sys; r=json.load(sys.stdin)["runs"][0]; print(10000 / r["analysis"]["overall_average_seconds"])'
}

plain=()
timed=()
for ((i = 0; i < pairs; ++i)); do
    plain+=("$(rate)")
    timed+=("$(rate --latency)")
done

python3 - "${plain[*]}" "${timed[*]}" <<'PY'
import statistics, sys
plain = [float(x) for x in sys.argv[1].split()]
timed = [float(x) for x in sys.argv[2].split()]
p, t = statistics.median(plain), statistics.median(timed)
ratio = t / p
print(f"without --latency: {p:12.0f} files/s (median of {len(plain)})")
print(f"with --latency:    {t:12.0f} files/s (median of {len(timed)})")
print(f"ratio with/without: {ratio:.3f} ({'within' if ratio >= 0.95 else 'beyond'} 5 %)")
PY
