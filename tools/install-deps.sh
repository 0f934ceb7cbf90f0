#!/usr/bin/env bash
# Installs everything the build, the game and the tests need from Debian's packages.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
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
  openjdk-17-jdk-headless >/dev/null
