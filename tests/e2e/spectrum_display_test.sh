#!/usr/bin/env bash
# The spectrum's Grotrian diagram for real: in tmux through the terminal
# back end (80 x 24 and 120 x 40), and in its SDL window under Xvfb, driven
# by real key presses. The same keys given as a key script to the invisible
# display make the reference picture. The terminal's pane shows its text
# rows (the title, the columns' letters, the highlighted level's facts), and
# the terminal display given the reference's key script writes the very
# picture (a terminal sends no PrtSc of its own); the window's PrtSc writes
# the very picture, and the window shows it.
#
#   spectrum_display_test.sh TALVORIN PROBE SCENARIO
#   SCENARIO: terminal-80x24 | terminal-120x40 | window
set -euo pipefail
talvorin="$1"
probe="$2"
scenario="$3"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"
fail() {
  echo "FAILED: $*" >&2
  echo "--- pane:" >&2
  pane >&2 2>/dev/null || true
  echo "--- output:" >&2
  cat "$work/out" "$work/err" >&2 2>/dev/null || true
  exit 1
}

# Sodium's four lowest states of each L; two Tabs highlight the 2s, whose
# facts take row 24.
options=(spectrum --potential=3 --z=11 --h=1.6644 --d=0.584 --n=11 --count=4)
mkdir "$work/none" "$work/shots"
printf '{Tab}{Tab}{PrtSc}{Esc}' >"$work/keys.txt"
"$talvorin" "${options[@]}" --display=none --keys="$work/keys.txt" --screenshots="$work/none" ||
  fail "the invisible display's diagram failed"
expected="$work/none/talvorin-001.png"
"$probe" png-text "$expected" >"$work/expected.txt"
# The title, the columns' letters and the highlighted level's facts.
expected_rows="$(sed -n '1,2p;24p' "$work/expected.txt")"
grep -q "^2s  E=" <<<"$expected_rows" || fail "the reference does not highlight the 2s: $expected_rows"

case "$scenario" in
  terminal-*)
    size="${scenario#terminal-}"
    tmux_ new-session -d -s t -x "${size%x*}" -y "${size#*x}" \
      "sh -c 'cd $work; $talvorin ${options[*]} --display=terminal 2>err; echo \$? > status; sleep 600'"
    wait_for_pane "Grotrian"
    program="$(pane_program talvorin)" || fail "no talvorin in the pane"
    wait_for_key_wait "$program"
    tmux_ send-keys -t t Tab
    tmux_ send-keys -t t Tab
    # The pane's rows 1, 2 and 24 are the screen's text rows 1, 2 and 24:
    # at 80 x 24 the terminal shows rows 24 and 25 as one, and the diagram
    # leaves row 25 empty.
    pane_rows() { pane | sed -n '1,2p;24p'; }
    rows_expected() { [[ "$(pane_rows)" == "$expected_rows" ]]; }
    wait_until rows_expected || fail "the pane never shows the reference's rows:
$expected_rows"
    tmux_ send-keys -t t Escape
    wait_until test -s "$work/status" || fail "talvorin did not end"
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"

    # The same keys as a key script, the diagram in the terminal: its
    # picture is the reference's. Its session starts before the first one
    # is closed, so that the tmux server never runs out of sessions: one
    # that had none exits, and a new session would race with its exit.
    tmux_ new-session -d -s t2 -x "${size%x*}" -y "${size#*x}" \
      "sh -c 'cd $work; $talvorin ${options[*]} --display=terminal --keys=keys.txt --screenshots=shots 2>err; echo \$? > status2; sleep 600'"
    tmux_ kill-session -t t
    wait_until test -s "$work/status2" || fail "talvorin did not end its key script"
    [[ "$(cat "$work/status2")" == 0 ]] || fail "exit status $(cat "$work/status2")"
    cmp "$work/shots/talvorin-001.png" "$expected" ||
      fail "the terminal's picture differs from the reference's"
    ;;
  window)
    start_xvfb 1280x1024
    export SDL_AUDIODRIVER=dummy
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    setxkbmap us
    (cd "$work" && exec "$talvorin" "${options[@]}" --display=window --screenshots="$work/shots") \
      </dev/null >"$work/out" 2>&1 &
    talvorin_pid=$!
    x_pids+=("$talvorin_pid")
    wait_for_window "$talvorin_pid"
    xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
    focus_window "$window"
    wait_for_key_wait "$talvorin_pid"
    xdotool key Tab
    xdotool key Tab
    # The window takes its PrtSc at once, ahead of keys not yet drawn:
    # shots are taken until one is the reference's picture.
    taken=0
    for _ in $(seq 1 600); do
      taken=$((taken + 1))
      name="$(printf '%s/shots/talvorin-%03d.png' "$work" "$taken")"
      xdotool key Print
      wait_until test -s "$name" || fail "PrtSc wrote no picture $taken"
      cmp -s "$name" "$expected" && break
      sleep 0.05
    done
    "$probe" png-text "$name" >"$work/shot.txt"
    cmp "$name" "$expected" || fail "the window's picture differs from the reference's; the last one:
$(cat "$work/shot.txt")
--- the reference's:
$(cat "$work/expected.txt")"
    # And what the window shows is that picture: the window opens at 4:3,
    # the screen filling it (the diagram's own edges are black).
    xwd -id "$window" -silent >"$work/window.xwd"
    "$probe" xwd-shows "$work/window.xwd" "$expected" whole >"$work/shows.txt" ||
      fail "the window does not show the diagram: $(cat "$work/shows.txt")"
    xdotool key Escape
    for _ in $(seq 1 1200); do kill -0 "$talvorin_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$talvorin_pid" 2>/dev/null && fail "talvorin did not end"
    status=0
    wait "$talvorin_pid" || status=$?
    [[ "$status" == 0 ]] || fail "exit status $status"
    ;;
  *)
    fail "unknown scenario $scenario"
    ;;
esac
echo "spectrum $scenario: passed"
