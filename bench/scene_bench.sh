#!/usr/bin/env bash
# Per-frame CPU cost of the benchmark scenes: each scene runs for 300 and 3000 frames, five times;
# the cost per frame is (T3000 - T300) / 2700 of whole-process user + system time. Prints medians
# with min and max, the start-up cost (T300 - 300 x per-frame) and the peak resident memory.
# Usage: bench/scene_bench.sh [path/to/playbox [SCENE[:COUNT] ...]]
#   (default: the release build and the four scenes at their own size; COUNT is --bench-count)
# For example: bench/scene_bench.sh build/release/app/playbox bench.rigid:200 bench.rigid:800
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/release/app/playbox}
shift $(( $# > 0 ? 1 : 0 ))
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(bench.empty bench.behaviours bench.tower bench.rigid)
runs=5
count_args=()
measure() {  # scene frames -> "cpu_seconds peak_kib"
  local out
  out=$(mktemp)
  /usr/bin/time -o "$out" -f "%U %S %M" "$exe" --headless --scene "$1" --frames "$2" "${count_args[@]}" >/dev/null 2>&1
  awk '{printf "%.4f %d\n", $1 + $2, $3}' "$out"
  rm -f "$out"
}
stats() { sort -g | awk '{a[NR]=$1} END {printf "%.4f (min %.4f, max %.4f)", a[int((NR+1)/2)], a[1], a[NR]}'; }
for entry in "${scenes[@]}"; do
  scene=${entry%%:*}
  count_args=()
  [ "$entry" = "$scene" ] || count_args=(--bench-count "${entry#*:}")
  "$exe" --headless --scene "$scene" --frames 300 "${count_args[@]}" >/dev/null 2>&1 || { echo "$entry: its check failed"; exit 1; }
  per_frame=(); startup=(); peak=0
  for _ in $(seq $runs); do
    read -r t300 m300 < <(measure "$scene" 300)
    read -r t3000 m3000 < <(measure "$scene" 3000)
    pf=$(awk -v a="$t300" -v b="$t3000" 'BEGIN {printf "%.6f", (b - a) / 2700 * 1000}')
    per_frame+=("$pf")
    startup+=("$(awk -v a="$t300" -v p="$pf" 'BEGIN {printf "%.4f", a * 1000 - 300 * p}')")
    peak=$(( m3000 > peak ? m3000 : peak ))
  done
  printf '%-22s per frame %s ms   start-up %s ms   peak %d KiB\n' "$entry" \
    "$(printf '%s\n' "${per_frame[@]}" | stats)" "$(printf '%s\n' "${startup[@]}" | stats)" "$peak"
done
