#!/usr/bin/env bash
# Builds the collection for the browser (WebAssembly, WebGL 2) into build/web/: a page, its script,
# the wasm and the packed assets. Installs what it needs from the Debian archive and builds the
# libraries once from the archive's source packages (cached in build/web-deps/); safe to run again.
#   bash scripts/build-web.sh            # dependencies if missing, then the game
#   JOBS=4 bash scripts/build-web.sh     # compile jobs (default 4)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$root/build/web-deps"
src="$deps/src"
prefix="$deps/prefix"
jobs="${JOBS:-4}"

packages=(emscripten dpkg-dev tcl cmake ninja-build python3 libglm-dev nlohmann-json3-dev libcli11-dev)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "build-web: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Source packages need deb-src entries; they are made from the binary entries already configured,
# so the same archive (and snapshot) serves both.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  echo "build-web: adding source entries beside the binary ones"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -e 's/^Types: deb$/Types: deb-src/' "$f" | "${sudo[@]}" tee "/etc/apt/sources.list.d/playbox-src-$(basename "$f")" >/dev/null
  done
  if [ -s /etc/apt/sources.list ]; then
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee /etc/apt/sources.list.d/playbox-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
}

# Unpacks source package $1 into $src/$1 (once). A version whose files the archive no longer has
# (a security update superseded in its pool) is skipped for the next one listed.
fetch_source() {
  local pkg="$1" dir="$src/$1" v
  [ -d "$dir" ] && return
  mkdir -p "$src/.get-$pkg" && rm -rf "$src/.get-$pkg"/*
  for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$src/.get-$pkg" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1); then
      mv "$(find "$src/.get-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
      rm -rf "$src/.get-$pkg"
      echo "build-web: source of $pkg $v"
      return
    fi
    rm -rf "$src/.get-$pkg"/*
  done
  echo "build-web: no source of $pkg could be fetched" >&2
  exit 1
}

# Runs "build_$1" once; its stamp keeps later runs from building it again.
dep() {
  local name="$1"
  [ -e "$deps/stamps/$name" ] && return
  fetch_source "$2"
  echo "build-web: building $name"
  (cd "$src/$2" && "build_$name")
  mkdir -p "$deps/stamps" && touch "$deps/stamps/$name"
}

# The compiler's JavaScript tools need the archive's node modules, which a node from elsewhere on
# the PATH would not look in.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# C++ code throws and catches across the libraries, which the compiler leaves out unless asked.
export CXXFLAGS="-fexceptions"

cmake_dep() {  # a CMake project in the current directory, installed into the prefix
  emcmake cmake -S . -B web-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build web-build -j"$jobs" >/dev/null
  cmake --install web-build >/dev/null
}

build_sdl2() { cmake_dep -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF; }
build_bullet() {
  cmake_dep -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_BULLET3=OFF
}
build_fmt() { cmake_dep -DFMT_TEST=OFF -DFMT_DOC=OFF; }
build_pugixml() { cmake_dep -DPUGIXML_BUILD_TESTS=OFF; }
build_freetype() {
  cmake_dep -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}
build_sdl2_ttf() {  # one file on FreeType and SDL
  mkdir -p "$prefix/include/SDL2" "$prefix/lib"
  emcc -O2 -c SDL_ttf.c -o SDL_ttf.o -I"$prefix/include/SDL2" -I"$prefix/include/freetype2"
  emar rcs "$prefix/lib/libSDL2_ttf.a" SDL_ttf.o
  cp SDL_ttf.h "$prefix/include/SDL2/"
}
build_sqlite() {  # the amalgamation, made from the source tree
  [ -e sqlite3.c ] || { ./configure >/dev/null && make sqlite3.c >/dev/null; }
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_FTS5=0
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
}
build_crypto() {  # libcrypto alone, in portable C (the compiler is named whole, with no cross prefix)
  CROSS_COMPILE= ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-tests no-sock \
    no-afalgeng no-ui-console --prefix="$prefix" CC=emcc AR=emar RANLIB=emranlib >/dev/null
  make -j"$jobs" build_generated libcrypto.a >/dev/null
  mkdir -p "$prefix/include" "$prefix/lib"
  cp libcrypto.a "$prefix/lib/"
  cp -r include/openssl "$prefix/include/"
}
build_imgui() {  # the core and the OpenGL ES 3 backend
  mkdir -p "$prefix/include/imgui/backends" "$prefix/lib" objs
  local f
  for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_opengl3; do
    em++ -O2 -std=c++17 -fexceptions -DIMGUI_IMPL_OPENGL_ES3 -I. -c "$f.cpp" -o "objs/$(basename "$f").o"
  done
  emar rcs "$prefix/lib/libimgui.a" objs/*.o
  cp ./*.h "$prefix/include/imgui/"
  cp backends/imgui_impl_opengl3.h backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
}
# The header-only libraries as installed (the prefix keeps the rest of /usr/include out of the build).
link_headers() {
  mkdir -p "$prefix/include"
  local d
  for d in glm nlohmann CLI stb; do ln -sfn "/usr/include/$d" "$prefix/include/$d"; done
}

install_packages
ensure_deb_src
mkdir -p "$src" "$prefix"
dep sdl2 libsdl2
dep bullet bullet
dep fmt fmtlib
dep pugixml pugixml
dep freetype freetype
dep sdl2_ttf libsdl2-ttf
dep sqlite sqlite3
dep crypto openssl
dep imgui imgui
link_headers

echo "build-web: building the game"
emcmake cmake -S "$root" -B "$root/build/web-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPLAYBOX_WEB_DEPS="$prefix" -DPLAYBOX_TESTS=OFF -DPLAYBOX_BENCH=OFF -DPLAYBOX_WERROR=ON >/dev/null
cmake --build "$root/build/web-cmake" -j"$jobs" --target playbox
mkdir -p "$root/build/web"
cp "$root/build/web-cmake/app/playbox".{js,wasm,data} "$root/build/web/"
cp "$root/app/web/index.html" "$root/build/web/"
echo "build-web: build/web/ is ready ($(du -sh "$root/build/web" | cut -f1))"
