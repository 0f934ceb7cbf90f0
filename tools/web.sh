#!/usr/bin/env bash
# Builds the game for the web and serves it on this machine, for any browser here to play:
#   bash tools/web.sh PORT          build, then serve http://127.0.0.1:PORT/ until Ctrl+C
#   bash tools/web.sh --build-only  build only (build/web/hosts/web/site is the whole site)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash tools/web.sh PORT | --build-only" >&2
  exit 2
}
[ $# -eq 1 ] || usage
port=""
if [ "$1" != "--build-only" ]; then
  port=$1
  if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "web.sh: the port must be a number from 1 to 65535, not '$port'" >&2
    usage
  fi
fi

# Emscripten, the browser and the libraries' sources come with the project's install script.
if ! command -v emcmake >/dev/null || ! ls build/web-src/*.dsc >/dev/null 2>&1; then
  bash tools/install-deps.sh
fi
jobs=$(nproc)
bash hosts/web/build-deps.sh
# The asset pack is drawn by a native tool: the release build makes it.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target assetpack
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

site=build/web/hosts/web/site
if [ -z "$port" ]; then
  echo "web.sh: the site is in $site"
  exit 0
fi
echo "web.sh: playing at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
