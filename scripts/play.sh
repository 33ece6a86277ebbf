#!/usr/bin/env bash
# Installs what playbox needs, builds it optimised and starts it. Extra arguments go to playbox
# (for example --headless --frames 600). Without a display it runs headless and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target playbox
exec ./build/release/app/playbox "$@"
