#!/usr/bin/env bash
# Builds the collection for 64-bit ARM (the phones' processor) with Debian's cross compiler and the
# arm64 libraries of the multiarch archive, and runs its tests here under qemu-aarch64: the unit
# tests, whole plays through the real binary and the fuzz corpora, then the offscreen rendering
# tests on the emulated software renderer. Installs what it needs first; safe to run again.
#   --quick   the build, the core and game unit tests and one whole play per game (scripts/test.sh)
# PLAYBOX_JOBS caps the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
jobs=${PLAYBOX_JOBS:-$(nproc)}
build=build/arm64
# The quick pass builds at -O1, in its own folder: it compiles in half the time of -O2 and runs
# near its speed.
[ $quick -eq 0 ] || build=build/arm64-quick
start=$(date +%s)
say() { echo "== arm64 ($(( $(date +%s) - start )) s): $*"; }

# ---- what it needs: the cross compiler, the emulator, the arm64 build of every library linked
packages=(
  crossbuild-essential-arm64 qemu-user
  libsdl2-dev:arm64 libepoxy-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libegl-mesa0:arm64
  libgl1-mesa-dri:arm64 libbullet-dev:arm64 librecast-dev:arm64 libopenal-dev:arm64
  libsqlite3-dev:arm64 libpugixml-dev:arm64 libssl-dev:arm64 libsdl2-ttf-dev:arm64
  libfreetype-dev:arm64 libimgui-dev:arm64 libstb-dev:arm64 libfmt-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
)
install_packages() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  local added=0
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${sudo[@]}" dpkg --add-architecture arm64
    added=1
  fi
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ] && [ $added -eq 0 ]; then
    echo "test-arm64: every package is already installed"
    return
  fi
  echo "test-arm64: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  # The arm64 libraries must be the very versions of their amd64 twins: upgrading those is allowed.
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
install_packages
command -v qemu-aarch64 >/dev/null || { echo "test-arm64: qemu-aarch64 is missing" >&2; exit 1; }
[ -e /lib/ld-linux-aarch64.so.1 ] || { echo "test-arm64: the arm64 loader is missing (libc6:arm64)" >&2; exit 1; }

# ---- build
say "configure and build (-j$jobs)"
if [ $quick -eq 1 ]; then
  cmake --preset arm64 -B "$build" -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1 >/dev/null
else
  cmake --preset arm64 >/dev/null
fi
unit_suites=(tests_core tests_games_tower_smash tests_games_wheel_shooting tests_games_facade_colouring
             tests_games_arena_brawl tests_games_slide_race)
if [ $quick -eq 1 ]; then
  cmake --build "$build" -j "$jobs" --target playbox prefs_writer tests_e2e "${unit_suites[@]}"
else
  cmake --build "$build" -j "$jobs"
fi
aarch64-linux-gnu-readelf -h "$build/app/playbox" | grep -q AArch64 || { echo "test-arm64: playbox is not an arm64 program" >&2; exit 1; }

export PLAYBOX_ASSETS_DIR=$PWD/assets
export PLAYBOX_EXE=$PWD/$build/emulated/playbox
# The app's sound and window layers find no devices here; they are not what is tested.
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

if [ $quick -eq 1 ]; then
  # Each suite in one emulated process (starting one per case would cost most of the time), two
  # at a time; then one whole play per game through the real binary.
  say "core and game unit tests under qemu-aarch64"
  logs=$(mktemp -d)
  trap 'rm -rf "$logs"' EXIT
  printf '%s\n' "${unit_suites[@]}" |
    xargs -P 2 -I{} sh -c "qemu-aarch64 $build/tests/{} --gtest_brief=1 >$logs/{}.log 2>&1 || { echo failed: {}; exit 1; }" ||
    { tail -n 60 "$logs"/*.log; exit 1; }
  grep -h "PASSED" "$logs"/*.log
  say "one whole play per game"
  plays="TowerE2E.BackKeyLeavesTheTowerForTheHub:WheelE2E.TimedShotsFillLevelOneAndTheNextLevelIsStored"
  plays+=":FacadeE2E.BackToTheHubLogsBackToHome:ArenaBrawlE2E.WalkingOffTheEdgeShowsTheEndPanel"
  plays+=":SlideE2E.TheRidersNameSurvivesARestart"
  qemu-aarch64 "$build/tests/e2e/tests_e2e" --gtest_filter="$plays" >"$logs/plays.log" 2>&1 ||
    { cat "$logs/plays.log"; exit 1; }
  grep "^\[       OK \]" "$logs/plays.log"
  [ "$(grep -c "^\[       OK \]" "$logs/plays.log")" -eq 5 ] || { echo "test-arm64: not every game's play ran" >&2; exit 1; }
  say "quick pass done"
  exit 0
fi

# Needs a display, or renders on an emulated software rasteriser: run after the rest, with time.
rendering='^(Renderer|Showcase|Gfx|Gles3|WindowedHost|Gallery)'
say "every test that needs no display, under qemu-aarch64"
# Left out: the won arena match. Its touches are a fixed script against a chaotic simulation, and
# the arm64 builds of the physics and maths libraries round differently (a body is 7e-7 m apart
# after 150 frames), so the same touches play a different match; the walk off the edge is kept.
ctest --test-dir "$build" -j "$jobs" --timeout 600 --output-on-failure -E "$rendering|^ArenaBrawlE2E\.AWonMatch"

say "offscreen rendering on the emulated software renderer"
# Left out: the gallery renders every scene of the collection, which the emulated rasteriser takes
# far too long over; the windowed host needs a display server for an arm64 client.
ctest --test-dir "$build" -j "$jobs" --timeout 900 --output-on-failure -R "$rendering" -E '^(Gallery|WindowedHost)\.'
echo "test-arm64: left out ArenaBrawlE2E.AWonMatch... (a scripted win replays only on the arithmetic it was recorded on)"
echo "test-arm64: left out Gallery.EverySceneDrawsATile (every scene on an emulated software rasteriser)"
echo "test-arm64: left out WindowedHost.ShowcaseOnAVirtualDisplay (an arm64 window on a virtual display)"
say "done"
