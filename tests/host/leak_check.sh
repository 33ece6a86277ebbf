#!/usr/bin/env bash
# Under the leak checker an offscreen run reports nothing: the leaks of the libraries we do not own
# are matched by scripts/lsan.supp (the GL driver stays loaded to the end, so its leaks name it),
# and our own code leaks nothing. Skips (77) where no GL context can be made.
set -euo pipefail
playbox=$1
suppressions=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
ASAN_OPTIONS=detect_leaks=1:alloc_dealloc_mismatch=0 LSAN_OPTIONS=suppressions="$suppressions" \
  "$playbox" --headless --scene MainGameMenu --frames 3 --size 72x128 --data-dir "$out/data" \
  --screenshot "$out/shot.png" >"$out/log" 2>&1 || status=$?
if grep -q "needs an OpenGL ES 3.0 context" "$out/log"; then
  cat "$out/log"
  exit 77
fi
if [ "$status" -ne 0 ] || grep -q "LeakSanitizer" "$out/log"; then
  cat "$out/log"
  echo "an offscreen run under the leak checker failed (status $status)"
  exit 1
fi
echo "leak check: an offscreen run reports no leak"
