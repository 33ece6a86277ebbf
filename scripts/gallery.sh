#!/usr/bin/env bash
# Renders every scene (the hub, each game's scenes, the showcase) after a few
# seconds of play at 540x960, 720x1560 and 768x1024, and lays the pictures out in one contact
# sheet, so the whole collection can be seen at a glance. A scene plays the input script
# scripts/gallery/<scene>.txt when there is one, else it runs on its own for three seconds.
#
# Then the moments: every other script in scripts/gallery/ names its scene and, optionally, the
# frame its picture is taken at and the seed in its first lines,
#   # scene: Level 7
#   # frames: 330        (else: the frame the script ends on)
#   # seed: 8
#   # fps: 20            (else 60: a long moment renders a third of the frames for the same play)
# and is played through the real binary from that scene, so the sheet shows each game mid-play and
# at its end card, not only its first screen. --quick leaves the moments out.
#
#   scripts/gallery.sh [--quick] [--build DIR] [--out DIR]
#
# --quick: one small size and one second of play (what the test suite runs). The sheet goes to
# OUT/gallery.png (default build/gallery/). Exits 1 when any picture is blank or one flat colour,
# or a scene fails to run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/ci
out=
quick=0
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --build) build=$2; shift ;;
    --out) out=$2; shift ;;
    *) echo "gallery: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
out=${out:-$build/gallery}
exe=$build/app/playbox
sheet=$build/tools/contact_sheet
# A cross build's programs run through the emulator, by the scripts the build makes for them.
[ -x "$build/emulated/playbox" ] && exe=$build/emulated/playbox
[ -x "$build/emulated/contact_sheet" ] && sheet=$build/emulated/contact_sheet
for f in "$exe" "$sheet"; do
  [ -x "$f" ] || { echo "gallery: build $f first" >&2; exit 2; }
done
if [ $quick = 1 ]; then sizes="108x192"; frames=60; tile=192; else sizes="540x960 720x1560 768x1024"; frames=180; tile=480; fi
mkdir -p "$out/shots"
rm -f "$out"/shots/*.png

# The scene list, as the binary reports it for an unknown scene; without the benchmarks and the
# engine's frame demo, which draw nothing by design.
mapfile -t scenes < <("$exe" --headless --scene "?list?" 2>&1 | sed -n 's/^known scenes: //p' | grep -o '"[^"]*"' |
  tr -d '"' | grep -v -e '^bench\.' -e '^EngineDemo$')
[ ${#scenes[@]} -gt 0 ] || { echo "gallery: no scenes found" >&2; exit 2; }

# A moment script's header field (scene, frames, seed, fps), or nothing.
header() { sed -n "s/^# $2: //p" "$1" | head -1; }
export -f header

render() {  # scene size index [moment script]
  local scene=$1 size=$2 n=$3 script=${4:-$root/scripts/gallery/$1.txt} length=$frames
  if [ -n "${4:-}" ]; then scene=$(header "$4" scene); length=$(header "$4" frames); fi
  local args=(--headless --scene "$scene" --size "$size" --data-dir "$out/data-$n-$size"
              --screenshot "$out/shots/$(printf %03d "$n")-$size.png")
  [ -n "$length" ] && args+=(--frames "$length")
  [ -n "${4:-}" ] && [ -n "$(header "$4" seed)" ] && args+=(--seed "$(header "$4" seed)")
  [ -n "${4:-}" ] && [ -n "$(header "$4" fps)" ] && args+=(--fps "$(header "$4" fps)")
  [ -f "$script" ] && args+=(--input "$script")
  if ! "$exe" "${args[@]}" >"$out/shots/$n-$size.log" 2>&1; then
    echo "gallery: \"$scene\" at $size failed:" >&2
    cat "$out/shots/$n-$size.log" >&2
    return 1
  fi
}
export -f render
export exe out root frames

jobs=$(( $(nproc) / 2 )); [ "$jobs" -ge 1 ] || jobs=1
failed=0
moments=()
if [ $quick = 0 ]; then
  for f in "$root"/scripts/gallery/*.txt; do
    [ -f "$f" ] && [ -n "$(header "$f" scene)" ] && moments+=("$f")
  done
fi
names=("${scenes[@]}")
for f in "${moments[@]}"; do names+=("$(basename "$f" .txt) ($(header "$f" scene))"); done
i=${#names[@]}
for ((n = 0; n < i; n++)); do
  moment=
  [ "$n" -ge "${#scenes[@]}" ] && moment=${moments[$((n - ${#scenes[@]}))]}
  for size in $sizes; do printf '%s\t%s\t%s\t%s\n' "${names[$n]}" "$size" "$n" "$moment"; done
done | xargs -P "$jobs" -d '\n' -n 1 bash -c 'IFS=$'"'"'\t'"'"' read -r s z n m <<<"$0"; render "$s" "$z" "$n" $m' || failed=1
rm -rf "$out"/data-*

# Each scene's sizes side by side, several scenes to a row.
per_row=2; [ $quick = 1 ] && per_row=8
columns=$(( $(wc -w <<<"$sizes") * per_row ))
shots=()
for ((n = 0; n < i; n++)); do
  for size in $sizes; do shots+=("$out/shots/$(printf %03d "$n")-$size.png"); done
done
for f in "${shots[@]}"; do [ -f "$f" ] || { echo "gallery: $f was not written" >&2; failed=1; }; done
[ $failed = 0 ] || exit 1
"$sheet" "$out/gallery.png" "$tile" "$columns" "${shots[@]}" || exit 1
for ((n = 0; n < i; n++)); do echo "row $((n / per_row + 1)), place $((n % per_row + 1)): ${names[$n]}"; done \
  >"$out/gallery.txt"
echo "gallery: ${#scenes[@]} scenes and ${#moments[@]} moments in $out/gallery.png, listed in $out/gallery.txt"
