#!/usr/bin/env bash
# Installs everything the build, the game and the tests need from Debian's packages, and fetches
# the sources of the libraries the web build compiles for the browser.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The web build compiles zlib, libpng, FreeType, pugixml, double-conversion and nlohmann-json from
# Debian's source packages (the main suite's: the security suite serves no sources).
sources_list=/etc/apt/sources.list.d/mediplume-web-sources.sources
if [ ! -f "$sources_list" ]; then
  $SUDO tee "$sources_list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
fi

$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  clang libclang-rt-14-dev clang-format \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev libfreetype-dev \
  libpng-dev zlib1g-dev libpugixml-dev nlohmann-json3-dev libdouble-conversion-dev \
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1 mesa-utils \
  lame fonts-dejavu-core fonts-comic-neue \
  xvfb xauth xdotool x11-utils \
  openjdk-17-jdk-headless \
  emscripten dpkg-dev chromium chromium-driver python3-selenium python3-pil >/dev/null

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
