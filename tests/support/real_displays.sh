# Shared by the tests that run programs for real in tmux and under Xvfb.
# The including script sets $work (its scratch folder) and defines fail().
# Sourcing this file also sets the clean-up that runs when the script exits.

# tmux_ ...: tmux on a server of this test's own, with no user configuration.
tmux_socket="talvorin-test-$$"
export TERM=xterm-256color
tmux_() { tmux -L "$tmux_socket" -f /dev/null "$@"; }

# What the test's pane (session t) shows: its rows as text ($1 -e: with
# their colours).
pane() { tmux_ capture-pane -p "$@" -t t; }

# Waits until the pane shows a row matching $1.
wait_for_pane() {
  local text
  for _ in $(seq 1 200); do
    text="$(pane)"
    grep -q -- "$1" <<<"$text" && return 0
    sleep 0.05
  done
  fail "the pane never shows '$1'"
}

# start_xvfb WIDTHxHEIGHT: an X display of this test's own (Xvfb picks a free
# number and reports it), exported as DISPLAY; its process id is appended to
# the array x_pids, which the script's clean-up kills.
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  x_pids+=($!)
  exec 3>&-
  for _ in $(seq 1 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  [[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# The processes of the X display (Xvfb, a window manager, programs in it),
# killed and reaped at the end.
x_pids=()

# At the end: the tmux server, the X processes and the scratch folder go.
clean_up_real_displays() {
  tmux_ kill-server 2>/dev/null || true
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${x_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap clean_up_real_displays EXIT
