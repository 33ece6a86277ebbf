#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs them all in parallel for SECONDS each (default 60), each from a working copy
# of its corpus in build/fuzz/work/NAME (fuzz/corpus/NAME is only read). Reports executions and any
# crash per target; the status is 1 when one crashed, leaked, hung or ran out of memory, and the
# input that did it is kept beside its log.
#   scripts/fuzz.sh [SECONDS] [NAME...]     NAME: a target without its fuzz_ prefix (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

bin=build/fuzz/fuzz
work=build/fuzz/work
if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for f in "$bin"/fuzz_*; do names+=("${f##*/fuzz_}"); done
fi

echo "== fuzzing ${#names[@]} targets for ${seconds} s each"
pids=()
for name in "${names[@]}"; do
  dir="$work/$name"
  mkdir -p "$dir/corpus"
  rm -f "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*
  # stdout is closed: some parsers print what they were given (the command line prints its help).
  "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -close_fd_mask=1 -artifact_prefix="$dir/" "$dir/corpus" "fuzz/corpus/$name" >"$dir/log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-20s %14s %10s  %s\n' target executions exec/s result
for i in "${!names[@]}"; do
  name=${names[$i]}
  dir="$work/$name"
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  result=clean
  if [ "$status" -ne 0 ]; then
    failed=1
    found=$(ls "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-* 2>/dev/null | head -1 || true)
    result="FAILED (status $status) ${found:-no input kept}; see $dir/log"
  fi
  printf '%-20s %14s %10s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$result"
done
exit "$failed"
