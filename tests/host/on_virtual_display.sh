#!/usr/bin/env bash
# Runs a program on a virtual display of its own; skips (77) where no virtual display server is
# installed.
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
exec xvfb-run -a -s "-screen 0 720x1280x24" "$@"
