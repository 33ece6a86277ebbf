#!/usr/bin/env bash
# Every performance figure in one table, each the median of a few runs:
#   - CPU per frame of the benchmark scenes: whole-process user + system time of a long and a short
#     run of the same scene, (T_long - T_short) / (frames between), so start-up drops out;
#   - start to the first frame of the hub and of each game's first scene: wall and CPU time of a
#     one-frame run (start-up, scene build, one frame, exit);
#   - heap allocations per frame after the first second, from --stats, in the games' first scenes.
# Given a second executable (today's build to compare with), each figure is measured for both, in
# turn, and the ratio new / old printed: the machine's load then weighs on both alike.
# Usage: bench/run_all.sh [NEW [OLD]]      (default NEW: build/release/app/playbox)
#   RUNS=5 (runs per figure), RIGID="50 200 400 800 1600", SCENES="Init,_game,..." override the sets.
set -euo pipefail
cd "$(dirname "$0")/.."
new=${1:-build/release/app/playbox}
old=${2:-}
runs=${RUNS:-3}
rigid_counts=${RIGID:-"50 200 400 800 1600"}
IFS=',' read -r -a first_scenes <<<"${SCENES:-Init,_game,Level 1,MainMenu,RaveluneScene}"
for exe in "$new" $old; do [ -x "$exe" ] || { echo "no executable at $exe" >&2; exit 2; }; done

# exe args... -> "wall_s cpu_s" of one run; the CPU time is the child's getrusage (microseconds,
# where /usr/bin/time rounds to hundredths of a second)
timed() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{wall:.6f} {usage.ru_utime + usage.ru_stime:.6f}")
PY
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# exe scene count short long -> CPU ms per frame
per_frame() {
  local exe=$1 scene=$2 count=$3 short=$4 long=$5 count_args=()
  [ "$count" = 0 ] || count_args=(--bench-count "$count")
  local a b
  a=$(timed "$exe" --headless --scene "$scene" --frames "$short" "${count_args[@]}" | cut -d' ' -f2)
  b=$(timed "$exe" --headless --scene "$scene" --frames "$long" "${count_args[@]}" | cut -d' ' -f2)
  awk -v a="$a" -v b="$b" -v n=$((long - short)) 'BEGIN {printf "%.6f\n", (b - a) / n * 1000}'
}

# exe [scene] -> wall ms of a one-frame run
first_frame() {
  local exe=$1 scene_args=()
  [ -z "${2:-}" ] || scene_args=(--scene "$2")
  timed "$exe" --headless "${scene_args[@]}" --frames 1 | awk '{printf "%.2f\n", $1 * 1000}'
}

# exe scene -> allocations per frame after the first second
allocations() {
  "$1" --headless --scene "$2" --frames 300 --stats 2>&1 | awk '/^allocations:/ {print $2; found=1} END {if (!found) print "n/a"}'
}

# label unit command-taking-exe... : runs it for new and old in turn, prints one row
row() {
  local label=$1 unit=$2
  shift 2
  local a=() b=()
  for _ in $(seq "$runs"); do
    a+=("$("$@" "$new")")
    [ -z "$old" ] || b+=("$("$@" "$old")")
  done
  local ma mb ratio=""
  ma=$(printf '%s\n' "${a[@]}" | median)
  if [ -n "$old" ]; then
    mb=$(printf '%s\n' "${b[@]}" | median)
    ratio=$(awk -v a="$ma" -v b="$mb" 'BEGIN {if (b + 0 > 0) printf "%.2f", a / b; else print "-"}')
    printf '%-34s %12s %12s %8s  %s\n' "$label" "$ma" "$mb" "$ratio" "$unit"
  else
    printf '%-34s %12s  %s\n' "$label" "$ma" "$unit"
  fi
}

# Adapters: the executable comes last, so row can append it.
pf() { per_frame "$5" "$1" "$2" "$3" "$4"; }
ff() { first_frame "$2" "$1"; }
al() { allocations "$2" "$1"; }

if [ -n "$old" ]; then
  printf '%-34s %12s %12s %8s  %s\n' figure new old new/old unit
else
  printf '%-34s %12s  %s\n' figure value unit
fi
row "empty frame" "ms CPU/frame" pf bench.empty 0 1000 200000
row "behaviours 100k" "ms CPU/frame" pf bench.behaviours 100000 60 360
for n in $rigid_counts; do
  row "rigid spheres $n" "ms CPU/frame" pf bench.rigid "$n" 60 300
done
row "tower" "ms CPU/frame" pf bench.tower 0 300 6000
row "first frame: hub" "ms wall" ff ""
for s in "${first_scenes[@]}"; do
  row "first frame: $s" "ms wall" ff "$s"
done
for s in "${first_scenes[@]}"; do
  row "allocations: $s" "per frame" al "$s"
done
