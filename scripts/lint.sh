#!/usr/bin/env bash
# Formatting and static checks: clang-format must leave every file as it is, and clang-tidy (the
# checks in .clang-tidy) must find nothing in the sources outside tests/. Needs a configured
# build with compile_commands.json, by default build/ci.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
echo "== clang-format"
git ls-files '*.cpp' '*.h' ':!third_party/' | xargs clang-format --dry-run --Werror
echo "== clang-tidy"
git ls-files '*.cpp' ':!third_party/' | grep -v '^tests/' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "lint: clean"
