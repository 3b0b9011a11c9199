#!/usr/bin/env bash
# What a new user meets, run for real: the window started as a desktop
# launcher starts it (standard input /dev/null, standard output a log), and
# characters typed as text in the window, in a terminal in tmux and in a
# pipe.
#
#   new_user_session_test.sh TALVORIN SCENARIO
#   SCENARIO: launcher-report | window-typed-text | terminal-typed-text | piped-bytes |
#             terminal-colours
set -euo pipefail
talvorin="$1"
scenario="$2"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"
fail() {
  echo "FAILED: $*" >&2
  echo "--- standard output:" >&2
  cat -A "$work/out" >&2 2>/dev/null || true
  echo "--- pane:" >&2
  tmux_ capture-pane -p -t t >&2 2>/dev/null || true
  exit 1
}
running() { kill -0 "$program" 2>/dev/null; }
ended() { ! running; }
# The lines of a results file for a point count of $1: the count made odd,
# and the seven lines of the header.
results_lines() { echo $(($1 / 2 * 2 + 1 + 7)); }

# The hydrogen answers after the point count, one a line, as the dialogue
# asks them: potential 1, Z 1, L 0, E -0.5, radius 20, no zoom, no new
# energy, a key after the density plot (x), no other calculation (the line
# end after the x), then the file name $1.
hydrogen_answers() { printf '1\n1\n0\n-0.5\n20\n\n\nx\n%s\n' "$1"; }

start_window() {
  start_xvfb 1024x768
  export SDL_AUDIODRIVER=dummy
  # The X11 libraries that SDL loads keep blocks of their own to the end.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  setxkbmap us
  (cd "$work" && exec "$talvorin" --display=window) </dev/null >"$work/out" 2>"$work/err" &
  program=$!
  x_pids+=("$program")
  # The window exists (and has its title) before it is shown, and the focus
  # can only be given to a shown window: keys typed before it has the focus
  # go to the root window and are lost, and the session then goes on with
  # its answers shifted.
  wait_for_window "$program"
  focus_window "$window"
  # Then the program reads the window's keys: xdotool types some characters
  # (← and ♪ below) through a key it maps for the moment, and the program
  # must read them while that mapping holds.
  wait_for_key_wait "$program"
}
# Types each line of standard input into the window, which has the focus,
# and Return after each; the window keeps what is typed ahead until the
# program reads it. The x of the key wait is typed alone.
type_in_window() {
  local line
  while IFS= read -r line; do
    if [[ "$line" == x* ]]; then
      xdotool key x
      line="${line#x}"
    fi
    if [[ -n "$line" ]]; then LC_ALL=C.UTF-8 xdotool type -- "$line"; fi
    xdotool key Return
  done
}

case "$scenario" in
  launcher-report)
    # A results file in a missing folder: the report stays in the window
    # with the key wait, and the log keeps it too.
    start_window
    { echo; hydrogen_answers "$work/missing/x.txt"; } | type_in_window
    wait_until grep -q "Path not found" "$work/out" || fail "no report in the log"
    [[ "$(cat -A "$work/out")" == '^M$'$'\n''Path not found in module TALVORIN at address 0004:'*'^M$' ]] ||
      fail "the log does not hold the report alone"
    running || fail "the window closed at once: no key wait"
    wait_for_key_wait "$program"
    xdotool key q
    wait_until ended || fail "the key did not end the program"
    wait "$program" || fail "exit status $?"
    [[ ! -s "$work/err" ]] || fail "standard error: $(cat "$work/err")"
    ;;
  window-typed-text)
    # ← is typed text, not Esc, ♪ not Enter: the whole answer 1234 stays,
    # and the results file has its 1235 points.
    start_window
    # xdotool reads its text in the locale's encoding: UTF-8 whatever the
    # test's own locale is.
    LC_ALL=C.UTF-8 xdotool type -- "12←34♪"
    { echo; hydrogen_answers hidrogeno.txt; } | type_in_window
    wait_until ended || fail "talvorin did not end"
    wait "$program" || fail "exit status $?"
    [[ "$(wc -l <"$work/hidrogeno.txt")" == "$(results_lines 1234)" ]] ||
      fail "the results file has $(wc -l <"$work/hidrogeno.txt") lines, not those of 1235 points"
    ;;
  terminal-typed-text)
    # The terminal's UTF-8: ← ♪ § ♥ ¶ are characters the editor refuses with
    # the bell, never Esc, Enter, Ctrl+U, Ctrl+C or Ctrl+T.
    tmux_ new-session -d -s t -x 100 -y 30 \
      "sh -c 'cd $work; LC_ALL=C.UTF-8 $talvorin --display=terminal > /dev/tty; echo \$? > status; sleep 600'"
    wait_for_pane "^numero de puntos para el calculo \[500\] ?$"
    tmux_ send-keys -t t -l -- "12←34♪§♥¶5"
    wait_for_pane "^numero de puntos para el calculo \[500\] ? 12345$"
    tmux_ send-keys -t t Enter
    wait_for_pane "^?$"
    ! pane | grep -q "Break" || fail "a character broke the run"
    # The key itself still breaks.
    tmux_ send-keys -t t C-c
    wait_for_pane "^? \*Break\*$"
    # The closing key wait drops the keys typed before it begins.
    wait_for_pane "^Hit any key"
    wait_for_key_wait "$(pane_program talvorin)"
    tmux_ send-keys -t t q
    wait_until test -s "$work/status" || fail "talvorin did not end"
    ;;
  terminal-colours)
    # The colours a terminal is sent follow its names: the 16 standard
    # colours for the Linux console, xterm's 256 for TERM=*-256color, 24-bit
    # where COLORTERM says so. The pane's bytes are recorded as sent: the
    # pane's shell starts the program only once the recording is in place.
    # A session of its own keeps the server up between the runs.
    tmux_ new-session -d -s keep "sleep 600"
    for names in "TERM=linux" "TERM=xterm-256color" "TERM=xterm COLORTERM=truecolor"; do
      rm -f "$work/bytes" "$work/status" "$work/recording"
      tmux_ kill-session -t t 2>/dev/null || true
      tmux_ new-session -d -s t -x 100 -y 30 \
        "sh -c 'cd $work; while [ ! -e recording ]; do sleep 0.05; done; \
env -u COLORTERM $names $talvorin --display=terminal; echo \$? > status; sleep 600'"
      tmux_ pipe-pane -o -t t "cat >> $work/bytes"
      : >"$work/recording"
      wait_for_pane "^numero de puntos"
      tmux_ send-keys -t t C-c
      wait_for_pane "^Hit any key"
      # The closing key wait drops the keys typed before it begins.
      wait_for_key_wait "$(pane_program talvorin)"
      tmux_ send-keys -t t q
      wait_until test -s "$work/status" || fail "talvorin did not end ($names)"
      bytes="$(cat -v "$work/bytes")"
      case "$names" in
        TERM=linux) blue_on_grey='^[[47m^[[34m'; other=';[25];' ;;
        TERM=xterm-256color) blue_on_grey='^[[48;5;248m^[[38;5;19m'; other=';2;' ;;
        *) blue_on_grey='^[[48;2;170;170;170m^[[38;2;0;0;170m'; other=';5;' ;;
      esac
      grep -qF -- "$blue_on_grey" <<<"$bytes" || fail "$names: no blue on grey as $blue_on_grey"
      ! grep -qE -- "\^\[\[[34]8$other" <<<"$bytes" || fail "$names: colours of another depth"
    done
    ;;
  piped-bytes)
    # Bytes of a redirected input are key codes as they stand: ESC erases
    # the line, so 12 ESC 34 is the answer 34.
    { printf '12\03334\r'; hydrogen_answers out.txt | tr '\n' '\r'; } >"$work/keys"
    (cd "$work" && "$talvorin" --display=none <"$work/keys" >"$work/out") || fail "exit status $?"
    [[ "$(wc -l <"$work/out.txt")" == "$(results_lines 34)" ]] ||
      fail "the results file has $(wc -l <"$work/out.txt") lines, not those of 35 points"
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
