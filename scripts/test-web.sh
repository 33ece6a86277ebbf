#!/usr/bin/env bash
# The browser build (scripts/build-web.sh) in headless Chromium: serves build/web/ on 127.0.0.1 and
# checks that the hub matches the native build's picture, that an input script plays Level 1 of the
# facade game, that a reload keeps the stored "Level", and that nothing errs in the console.
#   bash scripts/test-web.sh [--gallery]   # --gallery also keeps pictures of the games mid-play
# Pictures and figures go to build/web-test/. Not part of scripts/test.sh (it needs the browser
# build and several minutes on two cores).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="$root/build/web"
out="$root/build/web-test"
native="$root/build/ci/app/playbox"
[ -e "$web/playbox.wasm" ] || { echo "test-web: build it first: bash scripts/build-web.sh" >&2; exit 2; }
[ -x "$native" ] || { echo "test-web: the native picture needs $native (cmake --build build/ci)" >&2; exit 2; }

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
missing=()
for p in chromium chromium-driver python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
mkdir -p "$out"
if [ ! -d "$out/node_modules/puppeteer-core" ]; then
  (cd "$out" && npm install --no-audit --no-fund --silent puppeteer-core@25)
fi

# The native picture of the hub to hold the browser's to.
LP_NUM_THREADS=2 "$native" --headless --size 540x960 --screenshot "$out/hub-native.png" --at-frame 120 \
  --data-dir "$(mktemp -d)" >/dev/null 2>&1

# The page, the e2e scripts and the gallery scripts under one root.
site="$(mktemp -d)"
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$site"' EXIT
ln -s "$web" "$site/web"
ln -s "$root/tests/e2e" "$site/e2e"
ln -s "$root/scripts/gallery" "$site/gallery"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/web/index.html')" 2>/dev/null && break
  sleep 0.1
done

cp "$root/scripts/web/browser-test.mjs" "$out/"
PLAYBOX_ROOT="$root" node "$out/browser-test.mjs" "http://127.0.0.1:$port" "$out/hub-native.png" "$out" "$@"
