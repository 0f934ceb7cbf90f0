#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it: in a window when there is a display,
# headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
program=build/release/hosts/desktop/mediplume
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
else
  exec "$program" --headless --seed 1 --dump-at end /dev/stdout "$@"
fi
