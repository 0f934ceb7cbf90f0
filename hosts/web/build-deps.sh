#!/usr/bin/env bash
# Compiles the libraries the engine needs for the browser from Debian's source packages (fetched
# into build/web-src by tools/install-deps.sh) and installs them into build/web-deps, where the
# "web" preset finds them. A library is built again only when its source version changes.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
src="$root/build/web-src"
prefix="$root/build/web-deps"
work="$root/build/web-deps-build"
export NODE_PATH=/usr/share/nodejs # Debian's emscripten finds acorn there
jobs=$(nproc)

if ! command -v emcmake >/dev/null; then
  echo "build-deps: emscripten is missing (bash tools/install-deps.sh installs it)" >&2
  exit 1
fi
mkdir -p "$prefix" "$work"

# Builds one library with "$@" from the unpacked source of a source package (e.g. "zlib" ->
# build/web-src/zlib-1.2.13.dfsg, passed to "$@" as its last argument), unless this very source
# version was built already.
build() {
  local name=$1 package=$2
  shift 2
  local dsc version dir
  dsc=$(ls "$src/$package"_*.dsc 2>/dev/null | head -n 1) || true
  version=$(sed -n 's/^Version: \([0-9]*:\)\{0,1\}\([^-]*\).*/\2/p' "${dsc:-/dev/null}" | head -n 1)
  dir="$src/$package-$version"
  if [ -z "$dsc" ] || [ ! -d "$dir" ]; then
    echo "build-deps: no source of $package in $src (bash tools/install-deps.sh fetches it)" >&2
    exit 1
  fi
  local stamp="$prefix/.built-$name"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(basename "$dsc")" ]; then return; fi
  echo "build-deps: $name from $(basename "$dsc")"
  local log="$work/$name.log"
  if ! (cd "$work" && "$@" "$dir") >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "build-deps: $name failed; the whole log is $log" >&2
    exit 1
  fi
  basename "$dsc" >"$stamp"
}

# A CMake build: cmake_library NAME [CMAKE OPTIONS...] SOURCE.
cmake_library() {
  local name=$1 dir=${!#}
  local options=("${@:2:$#-2}")
  rm -rf "$work/$name"
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "${options[@]}"
  cmake --build "$work/$name" -j "$jobs" --target install
}

# zlib's CMake build wants Windows resources the Debian source leaves out: its own configure works.
zlib_library() {
  rm -rf "$work/zlib"
  cp -r "$1" "$work/zlib"
  cd "$work/zlib"
  if [ -f zconf.h.included ]; then mv zconf.h.included zconf.h; fi
  emconfigure ./configure --static --prefix="$prefix"
  emmake make -j "$jobs" install
}

build zlib zlib zlib_library
build libpng libpng1.6 cmake_library libpng -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
# As Debian builds it (no bzip2, no HarfBuzz), so text is measured as on the desktop; no PNG or
# Brotli either, which only colour emoji and WOFF2 fonts use.
build freetype freetype cmake_library freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
build pugixml pugixml cmake_library pugixml
build double-conversion double-conversion cmake_library double-conversion
build nlohmann-json nlohmann-json3 cmake_library nlohmann-json -DJSON_BuildTests=OFF
