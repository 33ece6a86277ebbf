#!/usr/bin/env bash
# The long sweep of whole tower plays: every shipped level, SEEDS seeds, a player who holds the
# screen and a busy one, at 60 and 20 frames a second and with jittered frames. Prints one line per
# play and a summary: how plays ended, the longest, and the longest spell the ball hung under a
# held finger.
# Usage: scripts/tower_sweep.sh [build dir (build/ci)] [seeds (4)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
seeds=${2:-4}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
TOWER_SWEEP_SEEDS="$seeds" "$build/tests/tests_games_tower_smash" --gtest_filter='WholePlay.*' >"$out" 2>&1 || true
grep '^SWEEP' "$out"
grep -A2 'Failure' "$out" || true
awk '/^SWEEP/ {
    kind = $6 " " $7; sub(":", "", kind); n[kind]++; ends[kind " " $8]++; t = $10 + 0
    if (t > longest[kind]) longest[kind] = t
    sum[kind] += t; h = $NF + 0; if (h > hang) hang = h; if ($8 == "RUNNING") running++ }
  END {
    for (k in n) printf "%-14s %4d plays: %4d won, %4d lost, %3d home, %d running; mean %.1f s, longest %.1f s\n",
      k, n[k], ends[k " won"], ends[k " lost"], ends[k " home"], ends[k " RUNNING"], sum[k] / n[k], longest[k]
    printf "longest hang under a held finger %.2f s; %d plays still running\n", hang, running
  }' "$out"
