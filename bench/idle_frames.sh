#!/usr/bin/env bash
# Frames run and drawn per second and CPU per 6 s of a window left alone: the hub, each game's menu
# and each game at play (a scripted player), in a real window (under Xvfb when there is no display).
# Each case runs twice, for S s and for S + 6 s (S is 4 unless the case names its own); the
# difference of the two runs is the time after the screen settled, so start-up and the first
# scripted steps cancel out. Every figure is per second of wall time between the two runs (a loaded
# machine, or a binary whose window counts --seconds in frames, makes that more than 6 s). CPU is
# whole-process user + system time.
# Usage: bench/idle_frames.sh [path/to/playbox] [CASE ...]   (default: build/ci, every case)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(realpath "${1:-build/ci/app/playbox}")
shift $(( $# > 0 ? 1 : 0 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | scene | input script (';' separates lines; empty: no input) | S
cases=(
  "hub|MainGameMenu|"
  "tower menu|Init|"
  "tower play|Init|wait 2;hold 540 1200 30"
  "facade menu|Level 1|"
  "facade play|Level 7|wait 0.3;press GameStart;wait 1;key tap right;wait 1;key tap down;wait 1;key tap left;wait 1;key tap right;wait 1;key tap up;wait 1;key tap left;wait 1;key tap down;wait 1;key tap right;wait 1;key tap up;wait 1;key tap left;wait 30"
  "wheel menu|_game|"
  "wheel play|_game|wait 1;press ClosePrivacy;press StartPlaying;wait 1.5;press HitBall;wait 0.5;press HitBall;wait 30"
  "arena menu|MainMenu|"
  "arena play|MainMenu|wait 0.5;press GetInput;type Tester;key tap return;press RightButtonPlus;wait 0.3;press StartButton;wait 30"
  "slide menu|RaveluneScene|"
  "slide play|RaveluneScene|wait 0.5;press StartTheGame;wait 30"
  "facade won|Level 1|wait 0.3;press GameStart;wait 1.5;key tap right;wait 1;key tap down;wait 1;key tap left;wait 1;key tap up;wait 30|14"
)

run() {  # scene script seconds -> "cpu_seconds wall_seconds frames_run frames_drawn"
  local args=(--scene "$1" --seconds "$3" --stats --data-dir "$work/data" --size 540x960)
  if [ -n "$2" ]; then
    tr ';' '\n' <<<"$2" >"$work/script.txt"
    args+=(--input "$work/script.txt" --script-in-window)
  fi
  rm -rf "$work/data"
  LP_NUM_THREADS=2 /usr/bin/time -o "$work/time" -f "%U %S %e" "$exe" "${args[@]}" >/dev/null 2>"$work/err" || {
    echo "run failed: $1 ($3 s)" >&2; tail -5 "$work/err" >&2; return 1; }
  local frames drawn
  frames=$(sed -n 's/^frames: \([0-9]*\)$/\1/p' "$work/err")
  drawn=$(sed -n 's/.*(\([0-9]*\) frames drawn).*/\1/p' "$work/err")
  awk -v f="${frames:-0}" -v d="${drawn:-0}" '{printf "%.3f %.3f %d %d\n", $1 + $2, $3, f, d}' "$work/time"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${IDLE_FRAMES_IN_XVFB:-}" ]; then
  IDLE_FRAMES_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$exe" "$@"
fi
printf '%-12s %10s %10s %14s\n' case "frames/s" "drawn/s" "CPU s per 6 s"
for entry in "${cases[@]}"; do
  IFS='|' read -r name scene script settle <<<"$entry"
  settle=${settle:-4}
  if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
  read -r c4 e4 f4 d4 < <(run "$scene" "$script" "$settle")
  read -r c10 e10 f10 d10 < <(run "$scene" "$script" $((settle + 6)))
  awk -v n="$name" -v c4="$c4" -v c10="$c10" -v e4="$e4" -v e10="$e10" -v f4="$f4" -v f10="$f10" \
    -v d4="$d4" -v d10="$d10" 'BEGIN {
      w = e10 - e4; if (w < 0.5) w = 0.5
      printf "%-12s %10.1f %10.1f %14.2f\n", n, (f10 - f4) / w, (d10 - d4) / w, (c10 - c4) / w * 6 }'
done
