# shellcheck shell=bash
# What the scripts that run the program in a window on a virtual X screen share (sourced, not run).

# start_xvfb DISPLAY LOG: a virtual X screen on :DISPLAY, given a second to come up; its pid in $xvfb.
start_xvfb() {
  Xvfb ":$1" -screen 0 1280x1024x24 > "$2" 2>&1 &
  # shellcheck disable=SC2034 # read by the caller
  xvfb=$!
  sleep 1
}

# player_over LOG: the player has said how its run ended (its window stays open after that).
player_over() { grep -qE "autoplay: (every|not every) surgery" "$1"; }

# player_done LOG: the player finished every surgery.
player_done() { grep -q "autoplay: every surgery is done" "$1"; }
