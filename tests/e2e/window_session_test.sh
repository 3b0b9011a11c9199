#!/usr/bin/env bash
# Whole sessions of talvorin in its window, run for real under Xvfb:
# xdotool types the answers into the SDL window, PrtSc takes a picture, a
# window manager closes the window.
#
#   window_session_test.sh TALVORIN EXPECTED_RESULTS SCENARIO
#   SCENARIO: default-run | close-at-prompt | explorer-mouse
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
command=()
# The explorer of hydrogen's defaults, for the mouse.
[[ "$scenario" == explorer-mouse ]] && command=(explore --potential=1)
(cd "$work" && exec "$talvorin" "${command[@]}" --display=window --screenshots="$work/shots") </dev/null >"$work/out" 2>&1 &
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
  explorer-mouse)
    # The window's pixel at the middle of the screen's pixel $1,$2: the
    # screen fills the largest 4:3 rectangle centred in the window.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    picture_width=$((WIDTH * 3 <= HEIGHT * 4 ? WIDTH : HEIGHT * 4 / 3))
    picture_height=$((picture_width * 3 / 4))
    window_x() { echo $(((WIDTH - picture_width) / 2 + (2 * $1 + 1) * picture_width / 1280)); }
    window_y() { echo $(((HEIGHT - picture_height) / 2 + (2 * $1 + 1) * picture_height / 400)); }
    point() { xdotool mousemove --window "$window" "$(window_x "$1")" "$(window_y "$2")"; }
    click() { point "$1" "$2"; xdotool click 1; }
    # Hydrogen's ladder on the defaults (as the none display draws it):
    # the rungs of 1s and 2s at screen rows 140 and 96, right of its axis.
    rung_x=494 rung_1s=140 rung_2s=96
    # The window's PrtSc takes the screen as it stands when the window reads
    # it, which may be before the program has taken the events before it:
    # each picture is taken again until it is the one the keys so far give
    # in the none display, or shows that it never is.
    keys=""
    shots=0
    expect_keys() {
      keys+="$1"
      local expected="$work/expected-$shots"
      mkdir "$expected"
      printf '%s{PrtSc}{Esc}' "$keys" >"$expected/keys"
      "$talvorin" explore --potential=1 --display=none --keys="$expected/keys" \
        --screenshots="$expected" >/dev/null 2>&1 || fail "the none display's run failed"
      for _ in $(seq 1 40); do
        shots=$((shots + 1))
        local name
        name="$(printf 'talvorin-%03d.png' "$shots")"
        xdotool key Print
        wait_until test -s "$work/shots/$name" || fail "PrtSc wrote no picture $name"
        cmp -s "$work/shots/$name" "$expected/talvorin-001.png" && return 0
      done
      fail "$2"
    }
    # Tab waits for the ladder: the rungs are drawn from then on.
    xdotool key Tab
    expect_keys "{Tab}" "Tab is not the none display's"
    xdotool key shift+Tab
    expect_keys "{Shift+Tab}" "Shift+Tab is not the none display's"
    click $rung_x $rung_2s
    expect_keys "{Tab}" "a click on 2s's rung is not Tab to 2s"
    click $rung_x $rung_1s
    expect_keys "{Shift+Tab}" "a click on 1s's rung is not Shift+Tab to 1s"
    point 300 100
    xdotool click 4
    expect_keys "{Up}" "the wheel up is not Up"
    # From just above 1s, Shift+Tab goes to it, as a click on its rung.
    click $rung_x $rung_1s
    expect_keys "{Shift+Tab}" "a click on 1s's rung from above it is not Shift+Tab"
    # Ten steps up: a drag on the energy axis ten screen rows up.
    point 8 100
    xdotool mousedown 1
    point 8 95
    point 8 90
    xdotool mouseup 1
    expect_keys "$(printf '{Up}%.0s' $(seq 1 10))" "a drag of ten rows on the energy axis is not ten Ups"
    point 100 60
    xdotool click 5
    expect_keys "{Down}" "the wheel down is not Down"
    xdotool key Escape
    wait_end
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
