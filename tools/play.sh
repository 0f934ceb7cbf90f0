#!/usr/bin/env bash
# Installs what building and running the game needs, builds the game alone (no tests, benchmarks
# or fuzzers) and starts it: in a window when there is a display, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --game
cmake --preset play
cmake --build --preset play -j "$(nproc)"
program=build/play/hosts/desktop/mediplume
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
else
  exec "$program" --headless --seed 1 --dump-at end /dev/stdout "$@"
fi
