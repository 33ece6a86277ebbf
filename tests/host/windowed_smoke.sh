#!/usr/bin/env bash
# The windowed host on a virtual display: opens the window and its GLES context, runs the
# showcase with the immediate-mode GUI, writes a screenshot from the window's back buffer.
# Skips (77) where no virtual display server is installed.
set -euo pipefail
exe=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
xvfb-run -a -s "-screen 0 720x1280x24" "$exe" --scene Showcase --frames 40 --data-dir "$out/data" \
  --screenshot "$out/window.png" 2>"$out/stderr" || { cat "$out/stderr"; exit 1; }
if grep -q "running headless" "$out/stderr"; then
  echo "the window did not open:"; cat "$out/stderr"; exit 1
fi
size=$(stat -c %s "$out/window.png")
[ "$size" -gt 20000 ] || { echo "screenshot of $size bytes is too small to show the scene"; exit 1; }
echo "windowed showcase: screenshot of $size bytes"
