#!/usr/bin/env bash
# The explorer for real: in tmux through the terminal back end (80 x 24 and
# 120 x 40), and in its SDL window under Xvfb, driven by real key presses.
# The same keys given as a key script to the invisible display make the
# reference: the terminal's pane shows its text rows, the window's PrtSc
# writes its very picture.
#
#   explore_display_test.sh TALVORIN PROBE SCENARIO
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
  cat "$work/out" >&2 2>/dev/null || true
  exit 1
}

# Hydrogen from the explorer's defaults: Enter marks the 1s, Tab goes to
# the 2s; in the terminal, Ctrl+C then ends the exploration with the break.
options=(explore --potential=1)
mkdir "$work/none" "$work/shots"
printf '{Enter}{Tab}{PrtSc}{Esc}' >"$work/keys.txt"
"$talvorin" "${options[@]}" --display=none --keys="$work/keys.txt" --screenshots="$work/none" ||
  fail "the invisible display's exploration failed"
expected="$work/none/talvorin-001.png"
"$probe" png-text "$expected" >"$work/expected.txt"
expected_rows="$(head -2 "$work/expected.txt")"
grep -q "nodos=1" <<<"$expected_rows" || fail "the reference is not at the 2s: $expected_rows"
# The names of the ladder's rungs in a screen's text ("2s -0.125"), one
# line: the keys are sent once the live ladder holds every state the
# reference's does, since a live session's ladder fills a state at a time.
rungs_in() { grep -oE '[0-9]+[spdfgh] -[0-9]' | sed 's/ .*//' | sort -u | tr '\n' ' '; }
expected_rungs="$(rungs_in <"$work/expected.txt")"
[[ -n "$expected_rungs" ]] || fail "the reference shows no ladder"

case "$scenario" in
  terminal-*)
    size="${scenario#terminal-}"
    tmux_ new-session -d -s t -x "${size%x*}" -y "${size#*x}" \
      "sh -c 'cd $work; $talvorin ${options[*]} --display=terminal 2>err; echo \$? > status; sleep 600'"
    # The ladder is searched beside the keys: once its states show, the
    # keys reach what the reference saw.
    pane_has_the_ladder() { [[ "$(pane | rungs_in)" == "$expected_rungs" ]]; }
    wait_until pane_has_the_ladder ||
      fail "the pane never shows the ladder $expected_rungs: $(pane | rungs_in)"
    program="$(pane_program talvorin)" || fail "no talvorin in the pane"
    wait_for_key_wait "$program"
    tmux_ send-keys -t t Enter
    tmux_ send-keys -t t Tab
    # The pane's first two rows are the screen's text rows 1 and 2.
    wait_until bash -c '[[ "$(tmux -L '"$tmux_socket"' -f /dev/null capture-pane -p -t t | head -2)" == "$1" ]]' \
      _ "$expected_rows" || fail "the pane never shows the reference's rows: $expected_rows"
    # The keys' row is the pane's row 24 at both sizes, whole: at 80 x 24 the
    # terminal shows the screen's rows 24 and 25 as one, and the explorer
    # leaves row 25 empty.
    key_row='^F1 ayuda  .* energ.*a  RePag/AvPag paso  .* L  Tab nivel  Intro autovalor  Esc$'
    pane | sed -n 24p | grep -q -- "$key_row" ||
      fail "the pane's row 24 is not the keys' row: $(pane | sed -n 24p)"
    # O's command line (the 1s Enter marked in it) is held while the terminal shows the screen (row 2
    # says so), and written on standard error once it is given back.
    tmux_ send-keys -t t o
    wait_for_pane "orden de este estado: en la salida de errores al salir"
    [[ ! -s "$work/err" ]] || fail "the command line came while the screen was shown: $(cat "$work/err")"
    # The break's words each on a row of their own, nothing written over them.
    tmux_ send-keys -t t C-c
    wait_for_pane "Hit any key to return to system"
    pane | grep -qx -- "Hit any key to return to system" ||
      fail "the closing words are written over: $(pane | grep -- "Hit any key")"
    pane | grep -qx -- "\*Break\*" || fail "no *Break* row of its own"
    tmux_ send-keys -t t x
    wait_until test -s "$work/status" || fail "talvorin did not end"
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
    grep -qx -- "talvorin explore --potential=1 --z=1 --l=0 --points=2001 --rmax=53 --e=-0.12499617 --step=0.001 --marked=-0.49999732 --marked-nodes=0" \
      "$work/err" || fail "no command line after the end: $(cat "$work/err")"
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
    # A PrtSc of the window's own is taken at once: shots are taken until
    # one shows what is waited for.
    taken=0
    shot_showing() {
      for _ in $(seq 1 600); do
        taken=$((taken + 1))
        local name
        name="$(printf '%s/shots/talvorin-%03d.png' "$work" "$taken")"
        xdotool key Print
        wait_until test -s "$name" || fail "PrtSc wrote no picture $taken"
        "$probe" png-text "$name" >"$work/shot.txt"
        if "$@" "$work/shot.txt"; then
          last_shot="$name"
          return 0
        fi
        sleep 0.05
      done
      fail "no picture ever shows what is waited for; the last one:
$(cat "$work/shot.txt")
--- the reference's:
$(cat "$work/expected.txt")"
    }
    ladder_shown() { [[ "$(rungs_in <"$1")" == "$expected_rungs" ]]; }
    rows_expected() { [[ "$(head -2 "$1")" == "$expected_rows" ]]; }
    shot_showing ladder_shown
    wait_for_key_wait "$talvorin_pid"
    xdotool key Return
    xdotool key Tab
    shot_showing rows_expected
    cmp "$last_shot" "$expected" || fail "the window's picture differs from the reference's"
    # And what the window shows is that picture: each frame presents only
    # the rows that changed since the one before, and none is left stale.
    xwd -id "$window" -silent >"$work/window.xwd"
    "$probe" xwd-shows "$work/window.xwd" "$expected" >"$work/shows.txt" ||
      fail "the window does not show the screen: $(cat "$work/shows.txt")"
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
echo "explore $scenario: passed"
