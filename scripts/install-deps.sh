#!/usr/bin/env bash
# Installs every Debian package playbox builds, runs and tests with. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git python3 time clang-format clang-tidy
  libsdl2-dev libepoxy-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libglm-dev libbullet-dev librecast-dev libopenal-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libpugixml-dev libssl-dev openssl
  libsdl2-ttf-dev libfreetype-dev libimgui-dev libstb-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm
  fonts-dejavu-core xvfb xauth
)

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
