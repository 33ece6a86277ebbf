#!/usr/bin/env bash
# The windowed host's pace on a virtual display: a menu whose only motion is ambience runs at most
# 30 frames a second, --seconds counts seconds in a window (not 60 frames each), and the
# screenshot of such a run shows its last frame. Skips (77) where no virtual display server is installed.
set -euo pipefail
exe=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seconds=3
xvfb-run -a -s "-screen 0 720x1280x24" "$exe" --scene _game --seconds "$seconds" --stats --data-dir "$out/data" \
  --screenshot "$out/menu.png" 2>"$out/stderr" || { cat "$out/stderr"; exit 1; }
if grep -q "running headless" "$out/stderr"; then
  echo "the window did not open:"; cat "$out/stderr"; exit 1
fi
frames=$(sed -n 's/^frames: \([0-9]*\)$/\1/p' "$out/stderr")
[ -n "$frames" ] || { echo "no frame count in the stats:"; cat "$out/stderr"; exit 1; }
# A slow machine may run fewer; more than the ambient rate's share (and a frame of rounding) is a fault.
if [ "$frames" -gt $((seconds * 30 + 1)) ]; then
  echo "the ambient menu ran $frames frames in $seconds s (at most $((seconds * 30 + 1)) expected)"; exit 1
fi
[ -s "$out/menu.png" ] || { echo "no screenshot of the last frame"; exit 1; }
echo "ambient menu: $frames frames in $seconds s, screenshot of $(stat -c %s "$out/menu.png") bytes"
