#!/usr/bin/env bash
# Builds and runs every test: the warnings-as-errors build and its tests, formatting and static
# checks, then the sanitizer build and its tests.
# PLAYBOX_SKIP_ASAN=1 leaves the sanitizer pass out for a quicker local loop, PLAYBOX_SKIP_FUZZ=1 the
# short fuzz run, PLAYBOX_SKIP_ARM64=1 the arm64 cross build and its quick tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# A fresh machine has none of the packages yet; the install script is quick when it has them all.
bash scripts/install-deps.sh

echo "== build (warnings as errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
echo "== tests"
ctest --preset ci -j "$jobs" --timeout 120
bash scripts/lint.sh build/ci

if [ "${PLAYBOX_SKIP_ASAN:-0}" != "1" ]; then
  echo "== build (address + undefined behaviour sanitizers)"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  echo "== tests under sanitizers"
  ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
    ctest --preset asan -j "$jobs" --timeout 300
fi

if [ "${PLAYBOX_SKIP_FUZZ:-0}" != "1" ]; then
  # Every target over its corpus (the regression inputs among it), then a few seconds of new inputs.
  echo "== fuzz targets, briefly"
  bash scripts/fuzz.sh 5
fi

if [ "${PLAYBOX_SKIP_ARM64:-0}" != "1" ]; then
  # The phones' processor: the cross build and its quick tests under the emulator, last.
  echo "== arm64 cross build, quick tests under emulation"
  bash scripts/test-arm64.sh --quick
fi
