#!/usr/bin/env bash
# Installs what building and running the game needs, builds the game alone (no tests, benchmarks
# or fuzzers) and starts it in a window when there is a display. Without one, the built-in player
# plays every built surgery headless and the run is recorded for watching: a video and a contact
# sheet of its key moments, in a folder under played/ that it names. Options given to it go to the
# game (after its own, so they win: --seed 7, --frame 800x600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --game
cmake --preset play
cmake --build --preset play -j "$(nproc)"
program=build/play/hosts/desktop/mediplume
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

out="played/$(date +%Y-%m-%d-%H%M%S)"
mkdir -p "$out"
echo "No display: the built-in player plays every surgery, recorded into $out/"
# Its own data folder, so the played stamps stay out of a player's own store. The player's report
# ends the run: a line per surgery with its engine time and whether its card was stamped.
status=0
"$program" --headless --seed 1 --autoplay --log-level warning --data "$out/data" \
  --video "$out/mediplume.webm" --contact-sheet "$out/contact-sheet.png" --dump-at end "$out/end.json" \
  "$@" || status=$?
[ -f "$out/mediplume.webm" ] && echo "the video:         $(realpath "$out/mediplume.webm")"
[ -f "$out/contact-sheet.png" ] && echo "its key moments:   $(realpath "$out/contact-sheet.png")"
exit "$status"
