#!/usr/bin/env bash
# Whole sessions of talvorin in its window, run for real under Xvfb:
# xdotool types the answers into the SDL window, PrtSc takes a picture, a
# window manager closes the window.
#
#   window_session_test.sh TALVORIN EXPECTED_RESULTS SCENARIO
#   SCENARIO: default-run | close-at-prompt
set -euo pipefail
talvorin="$1"
expected="$2"
scenario="$3"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"
fail() {
  echo "FAILED: $*" >&2
  echo "--- output:" >&2
  cat "$work/out" >&2 2>/dev/null || true
  echo "--- Xvfb on $DISPLAY:" >&2
  cat "$work/xvfb.log" >&2 2>/dev/null || true
  exit 1
}

start_xvfb 1280x1024
export SDL_AUDIODRIVER=dummy
# The X11 libraries that SDL loads keep blocks of their own to the end.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
setxkbmap us

mkdir "$work/shots"
# A window manager, ready before the window opens, as on a desktop.
[[ "$scenario" == close-at-prompt ]] && start_window_manager
# Standard input /dev/null, as a desktop launcher gives it: the window's
# keyboard is the console.
(cd "$work" && exec "$talvorin" --display=window --screenshots="$work/shots") </dev/null >"$work/out" 2>&1 &
talvorin_pid=$!
x_pids+=("$talvorin_pid")

wait_for_window "$talvorin_pid"
if [[ "$scenario" != close-at-prompt ]]; then
  # Without a window manager nothing places or focuses the window.
  xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
  focus_window "$window"
  wait_for_key_wait "$talvorin_pid"
fi

# Types $1 and Enter. The window reads its keys in order (a prompted read
# drops none), so each answer may be typed before its prompt shows.
answer() {
  [[ -n "$1" ]] && xdotool type --delay 20 -- "$1"
  xdotool key Return
}
shot() {
  xdotool key Print
  for _ in $(seq 1 1200); do [[ -s "$work/shots/talvorin-00$1.png" ]] && return 0; sleep 0.05; done
  fail "PrtSc wrote no picture $1"
}
wait_end() {
  status=0
  for _ in $(seq 1 1200); do kill -0 "$talvorin_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$talvorin_pid" 2>/dev/null && fail "talvorin did not end"
  wait "$talvorin_pid" || status=$?
  [[ "$status" == 0 ]] || fail "exit status $status"
}

case "$scenario" in
  default-run)
    answer ""
    answer 1
    answer 1
    answer 0
    answer -0.5
    answer 20
    shot 1
    answer ""
    answer ""
    xdotool key x
    answer ""
    answer hidrogeno.txt
    wait_end
    cmp <(tail -n +2 "$work/hidrogeno.txt") <(tail -n +2 "$expected") || fail "the results file differs"
    [[ -s "$work/shots/talvorin-001.png" ]] || fail "no picture"
    ;;
  close-at-prompt)
    wait_for_managed_window "$window"
    answer ""
    # Closing the window at the potential prompt ends the program at once,
    # without the closing key wait.
    wmctrl -c TALVORIN
    wait_end
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
