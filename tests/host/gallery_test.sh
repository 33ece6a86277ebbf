#!/usr/bin/env bash
# The gallery run small: every scene renders and every tile shows something. And the check has
# teeth: a scene that draws nothing (the engine's frame demo) is refused as blank.
# Skips (77) where no GL context can be made.
set -euo pipefail
root=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
exe=$build/app/playbox
sheet=$build/tools/contact_sheet
# A cross build's programs run through the emulator, by the scripts the build makes for them.
[ -x "$build/emulated/playbox" ] && exe=$build/emulated/playbox
[ -x "$build/emulated/contact_sheet" ] && sheet=$build/emulated/contact_sheet
if ! "$exe" --headless --scene Showcase --frames 1 --size 72x128 --data-dir "$out/probe" \
  --screenshot "$out/probe.png" >"$out/probe.log" 2>&1; then
  grep -q "needs an OpenGL ES 3.0 context" "$out/probe.log" && { cat "$out/probe.log"; exit 77; }
  cat "$out/probe.log"
  exit 1
fi
"$root/scripts/gallery.sh" --quick --build "$build" --out "$out/gallery"
"$exe" --headless --scene EngineDemo --frames 2 --size 72x128 --data-dir "$out/demo" \
  --screenshot "$out/blank.png" >/dev/null 2>&1
if "$sheet" "$out/sheet.png" 96 2 "$out/probe.png" "$out/blank.png" 2>"$out/check.log"; then
  echo "a blank picture passed the check"
  exit 1
fi
grep -q "blank.png\" is blank" "$out/check.log" || { cat "$out/check.log"; exit 1; }
echo "gallery: every tile drawn; a blank one is refused"
