#!/usr/bin/env bash
# The explorer's mouse in a terminal, for real in tmux: the terminal is
# asked for its mouse reports (SGR, with motions while a button is held)
# while the explorer runs, and given back without them whichever way it
# ends; a report typed into the pane does what the mouse does.
#
#   terminal_mouse_test.sh TALVORIN SCENARIO
#   SCENARIO: click-and-wheel | killed
set -euo pipefail
talvorin="$1"
scenario="$2"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"

fail() {
  echo "FAILED: $*" >&2
  echo "--- pane:" >&2
  tmux_ capture-pane -p -t t >&2 2>/dev/null || true
  exit 1
}
# Whether the pane's program asked for SGR reports of the button and its
# motions: "1 1", or "0 0" once they are given back.
mouse_flags() { tmux_ display -p -t t '#{mouse_sgr_flag} #{mouse_button_flag}'; }
mouse_flags_are() { [[ "$(mouse_flags)" == "$1" ]]; }
wait_for_mouse_flags() {
  wait_until mouse_flags_are "$1" || fail "the mouse flags are $(mouse_flags), not $1"
}
# Types an SGR mouse report of the button word $1 at the cell column $2,
# row $3, pressed (M) or released (m) as $4 says.
report() {
  local bytes
  bytes="$(printf '\033[<%s;%s;%s%s' "$1" "$2" "$3" "$4" | od -An -tx1)"
  # shellcheck disable=SC2086  # the hex bytes are words of their own
  tmux_ send-keys -t t -H $bytes
}

tmux_ new-session -d -s t -x 100 -y 30 \
  "sh -c 'cd $work; $talvorin explore --potential=1 --display=terminal; echo \$? > status; sleep 600'"
# The ladder is in once its 2s rung's label shows.
wait_for_pane "2s -0.125"
wait_for_mouse_flags "1 1"

case "$scenario" in
  click-and-wheel)
    # 2s's label (its energy -0.12499617 on this grid) is on the
    # screen's text row 13, from column 65.
    report 0 70 13 M
    report 0 70 13 m
    wait_for_pane "^E=-0.12499617 "
    # The wheel up, a step of 0.001.
    report 64 30 10 M
    wait_for_pane "^E=-0.123996[0-9]* "
    # The wheel down twice, with Ctrl held.
    report 81 30 10 M
    report 81 30 10 M
    wait_for_pane "^E=-0.125996[0-9]* "
    tmux_ send-keys -t t Escape
    wait_until test -s "$work/status" || fail "talvorin did not end"
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
    wait_for_mouse_flags "0 0"
    ;;
  killed)
    pid="$(pane_program talvorin)" || fail "no talvorin in the pane"
    kill -TERM "$pid"
    wait_until test -s "$work/status" || fail "talvorin did not end"
    wait_for_mouse_flags "0 0"
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
