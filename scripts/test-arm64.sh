#!/usr/bin/env bash
# Builds the collection for 64-bit ARM (the phones' processor) with Debian's cross compiler and the
# arm64 libraries of the multiarch archive, and runs its tests here under qemu-aarch64: the unit
# tests, whole plays through the real binary and the fuzz corpora, then the rendering tests
# (offscreen, and the windowed host on a virtual display) on the emulated software renderer.
# Installs what it needs first; safe to run again.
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
  crossbuild-essential-arm64 qemu-user xvfb xauth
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
# The longest under the emulator first, so that the two at a time end together.
unit_suites=(tests_games_facade_colouring tests_games_slide_race tests_core tests_games_arena_brawl
             tests_games_tower_smash tests_games_wheel_shooting)
# Left out of the quick form's suites, run by the full form: the sweeps that play dozens of whole
# races, matches or levels, and the one case that draws on the emulated rasteriser. Under qemu they
# were three quarters of the suites' time (minutes each).
quick_skip=(
  "SweepTest.*" "FinishTest.FlightsOffTheLastStretchEndWithinSeconds" "EveryArena/WholeMatch.*"
  "Pacings/WholeLevel.*" "FinishedLevel.*"
)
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

# What ran, what was left out and why: printed at the end, also when a group fails.
ran=()
left_out=()
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
summary() {
  echo "== arm64 summary ($(( $(date +%s) - start )) s)"
  local line
  for line in "${ran[@]}"; do echo "  ran:      $line"; done
  for line in "${left_out[@]}"; do echo "  left out: $line"; done
}
fail() {
  echo "test-arm64: $*" >&2
  summary
  exit 1
}
ran+=("build ($build, $(( $(date +%s) - start )) s with the install)")

if [ $quick -eq 1 ]; then
  # Each suite in one emulated process (starting one per case would cost most of the time), two
  # at a time; then one whole play per game through the real binary.
  say "core and game unit tests under qemu-aarch64"
  t0=$(date +%s)
  skip_filter=$(IFS=:; echo "-${quick_skip[*]}")
  printf '%s\n' "${unit_suites[@]}" |
    xargs -P 2 -I{} sh -c "qemu-aarch64 $build/tests/{} --gtest_brief=1 --gtest_filter='$skip_filter' >$logs/{}.log 2>&1 || { echo failed: {}; exit 1; }" ||
    { tail -n 60 "$logs"/*.log; fail "a unit suite failed"; }
  grep -h "PASSED" "$logs"/*.log
  for suite in "${unit_suites[@]}"; do
    grep -Eq "PASSED.* [1-9][0-9]* tests?" "$logs/$suite.log" || fail "$suite ran no case"
  done
  cases=$(awk '/PASSED/ { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/) { n += $i; break } } END { print n + 0 }' "$logs"/*.log)
  ran+=("core and game unit tests: ${#unit_suites[@]} suites, $cases cases ($(( $(date +%s) - t0 )) s)")
  say "one whole play per game"
  t0=$(date +%s)
  plays="TowerE2E.BackKeyLeavesTheTowerForTheHub:WheelE2E.TimedShotsFillLevelOneAndTheNextLevelIsStored"
  plays+=":FacadeE2E.BackToTheHubLogsBackToHome:ArenaBrawlE2E.WalkingOffTheEdgeShowsTheEndPanel"
  plays+=":SlideE2E.TheRidersNameSurvivesARestart"
  qemu-aarch64 "$build/tests/e2e/tests_e2e" --gtest_filter="$plays" >"$logs/plays.log" 2>&1 ||
    { cat "$logs/plays.log"; fail "a whole play failed"; }
  grep "^\[       OK \]" "$logs/plays.log"
  [ "$(grep -c "^\[       OK \]" "$logs/plays.log")" -eq 5 ] || fail "not every game's play ran"
  ran+=("one whole play per game: 5 plays ($(( $(date +%s) - t0 )) s)")
  left_out+=("the long sweeps and the drawing case of the game suites (${quick_skip[*]}): the full form runs them")
  left_out+=("the other engine suites, the other plays, the fuzz corpora and offscreen rendering (the full form runs them)")
  summary
  exit 0
fi

# One group of CTest cases under qemu: its name, the case count and the time go in the summary.
group() {
  local name=$1 timeout=$2
  shift 2
  say "$name"
  local t0 log=$logs/group.log
  t0=$(date +%s)
  if ! ctest --test-dir "$build" -j "$jobs" --timeout "$timeout" --output-on-failure "$@" | tee "$log"; then
    fail "$name: some cases failed (above)"
  fi
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
  [ -n "$count" ] && [ "$count" -gt 0 ] || fail "$name: no case ran"
  ran+=("$name: $count cases ($(( $(date +%s) - t0 )) s)")
}

# Need a display, or render on the emulated software rasteriser: run after the rest, with time.
rendering='^(Renderer|Showcase|OffscreenRender|Screenshot|Gfx|Gles3|WindowedHost|Gallery)'
plays='E2E\.'
# Mesa's llvmpipe crashes under qemu-user on multisampled targets (in the code it generates at run
# time for them; the same calls draw on softpipe and on x86-64's llvmpipe), so the cases that draw
# multisampled run on softpipe, Mesa's interpreting rasteriser: the same GL, slower, without
# multisampling. The gallery's every scene (drawn multisampled too) is the longest of them: minutes.
multisampled='^(OffscreenRender\.|ShowcaseScreenshot\.OffscreenPng|Gallery\.)'
# The windowed host: the emulated program's window on a virtual X display (the host asks for no
# multisampling from a software rasteriser), through SDL's X11 driver rather than its offscreen one.
windowed='^WindowedHost\.'
slow='^(ShowcaseScreenshot\.OffscreenMemoryStaysFlat|WheelE2E\.ALongPlay|RendererTest\.Multisampling)'
# Timeouts for a machine that is busy as well: the longest sweeps take minutes under the emulator.
group "unit suites (no display)" 1800 -E "$rendering|$plays|^FuzzCorpus\."
group "whole plays through the real binary" 1800 -R "$plays" -E "$slow"
group "fuzz corpora replays" 600 -R '^FuzzCorpus\.'
group "offscreen rendering on the emulated llvmpipe" 900 -R "$rendering" -E "$slow|$multisampled|$windowed"
GALLIUM_DRIVER=softpipe group "multisampled offscreen rendering and the gallery on the emulated softpipe" 1800 -R "$multisampled"
SDL_VIDEODRIVER=x11 group "the windowed host on a virtual display, emulated llvmpipe" 900 -R "$windowed"
left_out+=("RendererTest.MultisamplingSmoothsEdges: llvmpipe's multisampling crashes under qemu-user and softpipe has none")
left_out+=("ShowcaseScreenshot.OffscreenMemoryStaysFlatOverALongerRun, WheelE2E.ALongPlayEndsOnASplashOfItsBuiltSize: hundreds of multisampled frames, which only softpipe draws here, at 9 and 18 minutes here")
summary
