#!/usr/bin/env bash
# The terminal back end run for real in tmux: the probe program draws in a
# tmux pane, tmux types keys at it, and the pane's cells and the terminal's
# settings (stty -a) are checked.
#
#   terminal_backend_test.sh PROBE SCENARIO
#   SCENARIO: keys | normal-end | break | sigterm | sighup | stop-continue | small | redirected |
#             none-display
set -euo pipefail
probe="$1"
scenario="$2"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"

show_more_on_failure() {
  echo "--- pane:"
  tmux_ capture-pane -p -t t 2>/dev/null
}
source "$(dirname "$0")/backend_test_common.sh"

pane_row() { local text; text="$(pane)"; sed -n "$1p" <<<"$text"; }
# Whether the pane's row $1 reads $2.
row_is() { [[ "$(pane_row "$1")" == "$2" ]]; }

# The probe runs as a child of a shell in the pane, which records the
# terminal's settings before and after it and keeps the pane open.
# $1: what the probe's standard input is; $2: the display.
start_probe() {
  local input="${1:-/dev/tty}"
  local display="${2:-terminal}"
  tmux_ new-session -d -s t -x 100 -y 30 \
    "sh -c 'stty -a > $work/before; $probe run $work/log --display=$display <$input & echo \$! > $work/pid; wait \$!; echo \$? > $work/status; stty -a > $work/after; sleep 600'"
  wait_for "^ready"
  tty="$(tmux_ display -p -t t '#{pane_tty}')"
}

wait_for_status() {
  for _ in $(seq 1 1200); do
    [[ -s "$work/status" ]] && [[ -s "$work/after" ]] && return 0
    sleep 0.05
  done
  fail "the probe did not end"
}

expect_settings_restored() {
  wait_for_status
  diff "$work/before" "$work/after" || fail "stty -a differs after the end"
}

expect_raw_mode_now() {
  stty -a -F "$tty" > "$work/during"
  grep -q -- "-icanon" "$work/during" || fail "the terminal is not in raw mode while the probe runs"
  grep -q -- "-isig" "$work/during" || fail "Ctrl+C would still be a signal"
}

key() { tmux_ send-keys -t t "$@"; }

case "$scenario" in
  keys)
    start_probe
    expect_raw_mode_now
    # Text at the right cells: rows 1, 2 and the prompt on row 5.
    wait_for_pane "^TALVORIN PROBE"
    [[ "$(pane_row 2)" == "display=terminal in=1 out=1" ]] || fail "row 2 is not the console state"
    [[ "$(pane_row 5)" == ">" ]] || fail "row 5 is not the prompt"
    # Blue text on light grey, in the 256 colours that TERM=xterm-256color
    # names (no COLORTERM here).
    coloured="$(pane -e)"
    grep -q $'\e\\[38;5;19m' <<<"$coloured" || fail "no blue text"
    grep -q $'48;5;248m' <<<"$coloured" || fail "no grey background"
    # The drawing (a red line along the bottom) as braille.
    pane_row 25 | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' || fail "no braille on row 25"
    # Keys and escape sequences, one at a time so none runs into the next.
    expected=()
    send() {
      key "$1"
      expected+=("key $2")
      wait_for "^key $2\$"
    }
    send_text() {
      key -l "$1"
      expected+=("key $2")
      wait_for "^key $2\$"
    }
    send_text 'a' 97
    send_text 'é' 130
    send_text 'ñ' 164
    send Left x4B; send Right x4D; send Up x48; send Down x50
    send C-Left x73; send C-Right x74; send C-Up x8D; send C-Down x91
    send Home x47; send End x4F; send C-Home x77; send C-End x75
    send IC x52; send DC x53; send PPage x49; send NPage x51
    send C-PPage x84; send C-NPage x76
    send F1 x3B; send F4 x3E; send F5 x3F; send F10 x44; send F11 x85; send F12 x86
    send S-F3 x56; send C-F1 x5E; send M-F2 x69
    send Tab 9; send BTab x0F; send BSpace 8; send Enter 13
    send M-x x2D; send M-1 x78; send C-a 1; send C-z 26
    send Escape 27
    # Every key arrived once, in order.
    diff <(printf '%s\n' "${expected[@]}") <(grep '^key' "$work/log") || fail "keys differ"
    # The keys were echoed on the prompt row.
    pane_row 5 | grep -q '^> 97 130 164 x4B' || fail "no echo"
    key q
    wait_for "^restored"
    expect_settings_restored
    ;;
  normal-end)
    start_probe
    expect_raw_mode_now
    key q
    wait_for "^restored"
    expect_settings_restored
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
    # The own screen is gone: the pane shows the shell's screen again. A
    # line written to the pane's terminal now comes after every byte the
    # probe wrote, so once tmux shows it, it has taken all of them.
    printf '\r\nafter the probe\r\n' >"$tty"
    wait_for_pane "^after the probe$"
    [[ "$(tmux_ display -p -t t '#{alternate_on}')" == 0 ]] || fail "the probe's own screen is still on"
    ! pane | grep -q "TALVORIN PROBE" || fail "the probe's screen stayed"
    ;;
  break)
    start_probe
    key -l 'abc'
    wait_for "^key 99"
    key C-c
    wait_for "^break"
    wait_for_pane "Hit any key to return to system"
    # Ctrl+C arrived as a key (no signal), and the closing key wait reads a
    # fresh key.
    key -l 'z'
    wait_for "^closing key 122"
    expect_settings_restored
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
    ;;
  sigterm)
    start_probe
    key -l '12'
    wait_for "^key 50"
    expect_raw_mode_now
    kill -TERM "$(cat "$work/pid")"
    expect_settings_restored
    # The signal took its course: the status of a process ended by SIGTERM.
    [[ "$(cat "$work/status")" == 143 ]] || fail "exit status $(cat "$work/status")"
    ;;
  sighup)
    start_probe
    kill -HUP "$(cat "$work/pid")"
    expect_settings_restored
    [[ "$(cat "$work/status")" == 129 ]] || fail "exit status $(cat "$work/status")"
    ;;
  stop-continue)
    start_probe
    kill -TSTP "$(cat "$work/pid")"
    # Stopped: the terminal is given back as it was found.
    for _ in $(seq 1 1200); do
      stty -a -F "$tty" > "$work/stopped"
      diff -q "$work/before" "$work/stopped" >/dev/null && break
      sleep 0.05
    done
    diff "$work/before" "$work/stopped" || fail "the terminal was not given back on SIGTSTP"
    kill -CONT "$(cat "$work/pid")"
    # Continued: raw mode again, the screen drawn anew, keys read.
    wait_for_pane "^TALVORIN PROBE"
    expect_raw_mode_now
    key -l 'k'
    wait_for "^key 107"
    key q
    wait_for "^restored"
    expect_settings_restored
    ;;
  small)
    start_probe
    tmux_ resize-window -t t -x 60 -y 20
    wait_for_pane "talvorin needs a terminal of 80 x 24 characters;"
    wait_for_pane "this one has 60 x 20."
    # Keys still arrive while the notice is shown, and the last rows of text
    # stand under it.
    key -l 'w'
    wait_for "^key 119"
    wait_for_pane "^> 119"
    # 80 x 24 is large enough: the screen takes the place of the notice.
    tmux_ resize-window -t t -x 80 -y 24
    wait_until row_is 1 "TALVORIN PROBE" || fail "the notice stays in 80 x 24"
    tmux_ resize-window -t t -x 100 -y 30
    wait_for_pane "^TALVORIN PROBE"
    pane_row 5 | grep -q '^> 119' || fail "the screen was not drawn anew"
    # Ctrl+C in a small terminal ends visibly: the break and the key prompt
    # show under the notice.
    tmux_ resize-window -t t -x 60 -y 20
    wait_for_pane "this one has 60 x 20."
    key C-c
    wait_for_pane "\*Break\*"
    wait_for_pane "^Hit any key to return to system"
    # Back to the size the settings were recorded in, before the end; the
    # screen is drawn anew there.
    tmux_ resize-window -t t -x 100 -y 30
    wait_until row_is 1 "TALVORIN PROBE" || fail "the screen is not drawn anew in 100 x 30 after the break"
    key q
    wait_for "^closing key 113"
    expect_settings_restored
    ;;
  redirected)
    # Standard input from a file: its bytes are the keys (a CR LF is one
    # Enter), its end is the end of input; the screen is still the terminal.
    printf 'ab\r\nc' > "$work/input"
    start_probe "$work/input"
    wait_for "^end"
    diff <(printf 'key 97\nkey 98\nkey 13\nkey 99\n') <(grep '^key' "$work/log") || fail "keys differ"
    grep -q "^ready display=terminal in=0 out=1" "$work/log" || fail "standard input counted as the console"
    expect_settings_restored
    ;;
  none-display)
    # The invisible screen with the terminal as the keyboard: keys in raw
    # mode, nothing drawn.
    start_probe /dev/tty none
    grep -q "^ready display=none in=1 out=0" "$work/log" || fail "wrong console flags"
    expect_raw_mode_now
    key Left
    wait_for "^key x4B"
    key -l 'é'
    wait_for "^key 130"
    ! pane_row 1 | grep -q "TALVORIN" || fail "the invisible screen was drawn"
    key q
    expect_settings_restored
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
