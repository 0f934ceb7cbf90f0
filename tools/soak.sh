#!/usr/bin/env bash
# The whole game under the monkey, in the sanitizer and release builds. For each seed the player plays
# every built surgery once with --record; each shard replays a cut of that recording (so it starts on
# the title, a menu, a surgery or one of its mini scenes, wherever the cut falls), lets the monkey loose
# there, and has the player finish every surgery. Shards run over the machine's cores. Prints one table
# and exits non-zero on any crash, sanitizer report or unfinishable state, keeping each failing
# shard's seed, script, output and dump under the output folder with the command that replays it.
#
#   bash tools/soak.sh [--builds "asan release"] [--seeds N] [--cuts N] [--events N] [--jobs N] [--out DIR]
#
# The defaults are the size CI runs; the full run is in the README.
set -euo pipefail
cd "$(dirname "$0")/.."

builds="asan release"
seeds=2
cuts=6
events=300
jobs=$(nproc)
out=build/soak
while [ $# -gt 0 ]; do
  case "$1" in
  --builds) builds=$2; shift 2 ;;
  --seeds) seeds=$2; shift 2 ;;
  --cuts) cuts=$2; shift 2 ;;
  --events) events=$2; shift 2 ;;
  --jobs) jobs=$2; shift 2 ;;
  --out) out=$2; shift 2 ;;
  -h | --help) sed -n '2,11p' "$0"; exit 0 ;;
  *) echo "soak: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done

# One shard: BUILD SEED CUT. Writes one result line: build seed cut events status kind seconds scene.
shard() {
  local build=$1 seed=$2 cut=$3
  local program=build/$build/hosts/desktop/mediplume
  local dir=$out/$build/shard-$seed-$cut
  mkdir -p "$dir"
  local recording=$out/$build/recording-$seed.txt
  local lines
  lines=$(wc -l < "$recording")
  # A cut of the recording, then a dump of where it got to. Odd cuts fall evenly over the whole
  # recording (the surgeries and their mini scenes); even cut 2k falls just before the player's
  # k+1-th touch, so the menus before the first surgery get their share.
  local keep=$((lines * cut / cuts))
  if [ $((cut % 2)) -eq 0 ]; then
    keep=$(grep -n '^down' "$recording" | sed -n "$((cut / 2 + 1))p" | cut -d: -f1)
    keep=$((${keep:-1} - 1))
  fi
  head -n "$keep" "$recording" > "$dir/script.txt"
  echo "dump $dir/reached.json" >> "$dir/script.txt"
  local start end status=0
  start=$(date +%s.%N)
  "$program" --headless --seed "$seed" --data "$dir/data" --script "$dir/script.txt" --monkey "$events" \
    --autoplay --dump-at end "$dir/end.json" > "$dir/out.txt" 2> "$dir/err.txt" || status=$?
  end=$(date +%s.%N)
  local kind=ok
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$dir/err.txt"; then
    kind=sanitizer
  elif [ "$status" -eq 3 ]; then
    kind=unfinishable
  elif [ "$status" -ne 0 ] || ! grep -q "autoplay: every surgery is done" "$dir/err.txt"; then
    kind=crash
  fi
  # Every scene class the cut had on the screen: the scene's own, an overlay's, a mini scene's.
  local scene=-
  [ -f "$dir/reached.json" ] &&
    scene=$(grep -o '"class": *"[^"]*"' "$dir/reached.json" | sed 's/.*: *"//;s/"//' | sort -u | paste -sd, -)
  if [ "$kind" = ok ]; then
    rm -rf "$dir"
  else
    echo "$program --headless --seed $seed --script $dir/script.txt --monkey $events --autoplay" > "$dir/replay.sh"
  fi
  printf '%s %s %s %s %s %s %.2f %s\n' "$build" "$seed" "$cut" "$events" "$status" "$kind" \
    "$(awk "BEGIN { print $end - $start }")" "${scene:--}"
}
export -f shard
export out cuts events

rm -rf "$out"
mkdir -p "$out"
for build in $builds; do
  cmake --preset "$build" > /dev/null
  cmake --build --preset "$build" -j "$jobs" --target mediplume > /dev/null
  mkdir -p "$out/$build"
  # The recordings the shards cut: the player through every built surgery, one per seed.
  for seed in $(seq 1 "$seeds"); do
    build/$build/hosts/desktop/mediplume --headless --seed "$seed" --data "$out/$build/rec-data-$seed" \
      --autoplay --record "$out/$build/recording-$seed.txt" 2> "$out/$build/recording-$seed.err" || {
      echo "soak: the $build player could not play every surgery with seed $seed:" >&2
      tail -n 20 "$out/$build/recording-$seed.err" >&2
      exit 1
    }
  done
  for seed in $(seq 1 "$seeds"); do
    for cut in $(seq 0 $((cuts - 1))); do echo "$build $seed $cut"; done
  done
done | xargs -P "$jobs" -L 1 bash -c 'shard "$0" "$1" "$2"' > "$out/results.txt"

# One table per build, and the scenes the shards started from.
awk -v out="$out" '
  { n[$1]++; ev[$1] += $4; t[$1] += 0
    if ($6 == "crash") c[$1]++; if ($6 == "sanitizer") s[$1]++; if ($6 == "unfinishable") u[$1]++
    if ($7 > slow[$1]) { slow[$1] = $7; slowName[$1] = "seed " $2 " cut " $3 }
    k = split($8, cls, ","); for (i = 1; i <= k; i++) scenes[cls[i]]++ }
  END {
    printf "%-8s %7s %9s %8s %10s %13s  %s\n", "build", "shards", "events", "crashes", "sanitizer", "unfinishable", "slowest shard"
    for (b in n) {
      printf "%-8s %7d %9d %8d %10d %13d  %.1f s (%s)\n", b, n[b], ev[b], c[b], s[b], u[b], slow[b], slowName[b]
      bad += c[b] + s[b] + u[b]
    }
    printf "shards started with on the screen:"; for (sc in scenes) printf " %s (%d)", sc, scenes[sc]; printf "\n"
    if (bad > 0) { printf "soak: %d failing shards, kept under %s (replay.sh in each)\n", bad, out; exit 1 }
  }' "$out/results.txt"
