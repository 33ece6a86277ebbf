#!/usr/bin/env bash
# The long sweep of whole wheel plays: SEEDS seeds of every player (patient, busy), side (one heart,
# revive, restart, home, hearts to spare) and level (1, 3, 7, 12, 21), at 60 and 20 frames a second
# and with uneven frames in turn. Prints one line per play and a summary: how plays ended, the
# longest, and the longest spell of each fault (no shooting, a ball in flight, a wheel off its
# place, time frozen with no pause).
# Usage: scripts/wheel_sweep.sh [build dir (build/ci)] [seeds (8)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
seeds=${2:-8}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
WHEEL_SWEEP_SEEDS="$seeds" "$build/tests/tests_games_wheel_shooting" --gtest_filter='WholePlay.*' 2>/dev/null |
  grep '^SWEEP' >"$out" || true
cat "$out"
# A line: SWEEP <player> <side> level <n> seed <s> at <fps> [jittered]: <end> after <t> s, <k> shots; no-shooting <a> flying <b> hanging <c> frozen <d>
awk '
  { player = $2; end = ""; for (i = 1; i <= NF; ++i) if ($i == "after") { end = $(i - 1); t = $(i + 1) + 0 }
    n[player]++; ends[player " " end]++; total++
    if (t > longest[player]) longest[player] = t
    for (i = 1; i <= NF; ++i)
      if ($i == "no-shooting" || $i == "flying" || $i == "hanging" || $i == "frozen") {
        v = $(i + 1) + 0; if (v > worst[$i]) worst[$i] = v }
    if (end == "RUNNING") running++ }
  END {
    for (p in n) printf "%-8s %4d plays: %4d won, %4d lost, %4d home, %d running; longest %.0f s\n",
      p, n[p], ends[p " won"], ends[p " lost"], ends[p " home"], ends[p " RUNNING"], longest[p]
    printf "longest spells: no shooting %.2f s, a ball in flight %.2f s, a wheel off its place %.2f s, frozen %.2f s; %d of %d plays still running\n",
      worst["no-shooting"], worst["flying"], worst["hanging"], worst["frozen"], running, total
  }' "$out"
