#!/usr/bin/env bash
# The program in a real window (a virtual X screen, the GL renderer) with the player playing every
# built surgery, run after run, for at least MINUTES minutes; its resident memory is sampled every
# 30 s. Fails on a crash, a run that does not finish every surgery or a GL error in the log.
#
#   bash tools/window-soak.sh [MINUTES] [BUILD]     (10 and release by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/virtual-screen.sh
minutes=${1:-10}
build=${2:-release}
program=build/$build/hosts/desktop/mediplume
out=build/window-soak
rm -rf "$out" && mkdir -p "$out"
start_xvfb 77 "$out/xvfb.txt"
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:77
start=$(date +%s)
run=0
failed=0
while [ $(($(date +%s) - start)) -lt $((minutes * 60)) ]; do
  run=$((run + 1))
  "$program" --seed "$run" --data "$out/data-$run" --autoplay > "$out/run-$run.out" 2> "$out/run-$run.err" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    echo "$(($(date +%s) - start)) s run $run: $(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null) kB" \
      >> "$out/memory.txt"
    # A window stays open after the player is done: close it once it says so.
    if player_over "$out/run-$run.err"; then kill -TERM "$pid" 2>/dev/null || true; fi
    sleep 30 & wait $!
  done
  wait "$pid" || true
  if ! player_done "$out/run-$run.err" || grep -qi "GL error" "$out/run-$run.err"; then
    echo "window soak: run $run failed (see $out/run-$run.err)" >&2
    failed=1
  fi
done
echo "window soak: $run runs in $(($(date +%s) - start)) s; memory samples in $out/memory.txt"
exit $failed
