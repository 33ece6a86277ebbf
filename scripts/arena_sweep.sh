#!/usr/bin/env bash
# The long sweep of whole arena matches: every arena, SEEDS seeds, a passive and a busy player, at
# 60 and 20 frames a second and at 60 with frames 0-30 ms longer at random. Prints one line per match and a summary: how matches ended, the
# longest, and the longest spell anyone stayed perched, hanging or jogging on the spot.
# Usage: scripts/arena_sweep.sh [build dir (build/ci)] [seeds (6)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
seeds=${2:-6}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The arenas run side by side, four at a time.
for n in s1 s2 s3 s4 s5 s6 s7 s8 S9 S10 S11 S12; do echo "$n"; done |
  xargs -P 4 -I{} env ARENA_SWEEP_SEEDS="$seeds" "$build/tests/tests_games_arena_brawl" \
    --gtest_filter="EveryArena/WholeMatch.*/{}" |
  grep '^SWEEP' >"$out" || true
sort -V "$out"
awk '
  { kind = $5 " " $6 " fps"; n[kind]++; ends[kind " " $8]++; t = $10 + 0
    if ($8 == "RUNNING") running++
    if (t > longest[kind]) longest[kind] = t
    sum[kind] += t
    for (i = 12; i <= 17; i += 2) { v = $(i + 1) + 0; if (v > worst[$i]) worst[$i] = v } }
  END {
    for (k in n) printf "%-16s %3d matches: %3d podium, %3d lost, %d running; mean %.0f s, longest %.0f s\n",
      k, n[k], ends[k " podium"], ends[k " lost"], ends[k " RUNNING"], sum[k] / n[k], longest[k]
    printf "longest spells: perched %.2f s, hanging %.2f s, jogging %.2f s; %d matches still running\n",
      worst["perched"], worst["hanging"], worst["jogging"], running
  }' "$out"
