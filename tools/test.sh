#!/usr/bin/env bash
# Installs what is needed, builds the release and sanitizer builds, runs every test in both, runs
# the game's tests in a build without the parental gate, soaks the game under the monkey briefly, runs
# each fuzzer briefly over its corpus, and tests the web build in a real browser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# The same game without its parental gate: the game's own tests, which cover every gated button.
cmake --preset nogate
cmake --build --preset nogate -j "$jobs"
ctest --preset nogate -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The monkey over every scene in both builds, at a size that takes a few minutes (the README has the
# full run).
bash tools/soak.sh --builds "asan release" --seeds 2 --cuts 8 --events 300 --jobs "$jobs"

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
for fuzzer in build/fuzz/tests/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=${fuzzer##*/fuzz_}
  work=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "fuzzing $name for 10 s"
  "$fuzzer" -max_total_time=10 -print_final_stats=1 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
done
# The web build, and the browser test: it plays the game in headless Chromium and the same runs in
# the release build's program to compare them.
bash tools/web.sh --build-only
/usr/bin/python3 tests/web/test_web.py --site build/web/hosts/web/site \
  --desktop build/release/hosts/desktop/mediplume
echo "all tests passed"
