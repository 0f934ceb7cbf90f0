#!/usr/bin/env bash
# The window's peak memory (VmHWM) through every built surgery against that of a window that only
# shows the title for 20 s, each run RUNS times side by side on virtual X screens (Mesa's software
# GL, as on a machine without a GPU); prints every run and the ratio of the medians.
#
#   bash tools/memory.sh [RUNS] [BUILD]     (3 and release by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/virtual-screen.sh
runs=${1:-3}
build=${2:-release}
program=$PWD/build/$build/hosts/desktop/mediplume
out=$PWD/build/memory
rm -rf "$out" && mkdir -p "$out"
printf 'wait 20\n' > "$out/title.script"

# One run on display :$1: "title" or "all"; writes its peak in kB to $out/$2-$1.kb.
measure() {
  local display=$1 what=$2 log="$out/$2-$1.err"
  local xvfb
  start_xvfb "$display" "$out/xvfb-$display.txt"
  local args=(--autoplay)
  [ "$what" = title ] && args=(--script "$out/title.script")
  DISPLAY=":$display" "$program" --seed 1 --data "$out/data-$display" "${args[@]}" > /dev/null 2> "$log" &
  local pid=$! peak=0 now waited=0
  while kill -0 "$pid" 2> /dev/null; do
    now=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2> /dev/null || echo 0)
    [ "${now:-0}" -gt "$peak" ] && peak=$now
    # The title run ends at 20 s; a window stays open after the player is done.
    if { [ "$what" = title ] && [ "$waited" -ge 22 ]; } ||
      player_over "$log"; then
      kill -TERM "$pid" 2> /dev/null || true
    fi
    sleep 1
    waited=$((waited + 1))
  done
  wait "$pid" || true
  kill "$xvfb" 2> /dev/null || true
  if [ "$what" = all ] && ! player_done "$log"; then
    echo "memory: the run on :$display did not finish every surgery (see $log)" >&2
    peak=0
  fi
  echo "$peak" > "$out/$what-$display.kb"
}

for i in $(seq "$runs"); do
  measure $((150 + i)) title &
  measure $((170 + i)) all &
done
wait

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
title=$(cat "$out"/title-*.kb | median)
all=$(cat "$out"/all-*.kb | median)
echo "title alone, peak kB:        $(cat "$out"/title-*.kb | sort -n | tr '\n' ' ')"
echo "every surgery, peak kB:      $(cat "$out"/all-*.kb | sort -n | tr '\n' ' ')"
if grep -qx 0 "$out"/all-*.kb; then exit 1; fi
awk -v t="$title" -v a="$all" 'BEGIN { printf "medians %.1f MB and %.1f MB: %.3f times the title alone\n", t / 1000, a / 1000, a / t }'
