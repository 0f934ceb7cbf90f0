#!/usr/bin/env bash
# Installs everything the build, the game and the tests need from Debian's packages, and fetches
# the sources of the libraries the web build compiles for the browser. With --game, only what
# building and running the game on this machine needs (tools/play.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
game_only=false
if [ "${1:-}" = "--game" ]; then game_only=true; fi

# What building and running the game needs.
game=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libx11-dev libfreetype-dev
  libpng-dev zlib1g-dev libpugixml-dev nlohmann-json3-dev libdouble-conversion-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  lame fonts-dejavu-core fonts-comic-neue
)
# What the tests, benchmarks, fuzzers, the web build and the source's upkeep need besides.
development=(
  git ca-certificates
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-ttf-dev mesa-utils
  xvfb xauth xdotool x11-utils
  openjdk-17-jdk-headless
  emscripten dpkg-dev chromium chromium-driver python3-selenium python3-pil
)

# The web build compiles zlib, libpng, FreeType, pugixml, double-conversion and nlohmann-json from
# Debian's source packages (the main suite's: the security suite serves no sources).
sources_list=/etc/apt/sources.list.d/mediplume-web-sources.sources
if ! $game_only && [ ! -f "$sources_list" ]; then
  $SUDO tee "$sources_list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
fi

packages=("${game[@]}")
if ! $game_only; then packages+=("${development[@]}"); fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
if $game_only; then exit 0; fi

# Unpacked once into build/web-src, where hosts/web/build-deps.sh finds them.
web_sources="$root/build/web-src"
mkdir -p "$web_sources"
for package in zlib libpng1.6 freetype pugixml double-conversion nlohmann-json3; do
  if ! ls "$web_sources/$package"_*.dsc >/dev/null 2>&1; then
    if ! output=$(cd "$web_sources" && apt-get source -qq "$package" 2>&1); then
      echo "$output" >&2
      echo "install-deps: apt-get source $package failed" >&2
      exit 1
    fi
  fi
done
