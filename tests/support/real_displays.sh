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

# Every wait below is for an event; its bound (a minute, far beyond what a
# sanitizer build on a busy machine needs) only ends a test whose event
# never comes. Patterns match bytes: a test passes in the C locale as in a
# UTF-8 one, so a pattern stands for a non-ASCII character with ".*".

# Waits until the command "$@" succeeds; returns 1 if it never does.
wait_until() {
  for _ in $(seq 1 1200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Waits until the pane shows a row matching $1.
wait_for_pane() {
  local text
  for _ in $(seq 1 1200); do
    text="$(pane)"
    grep -q -- "$1" <<<"$text" && return 0
    sleep 0.05
  done
  fail "the pane never shows '$1'"
}

# The process id of the program named $1 that the pane's shell runs (a
# child of the shell, or of a shell it started).
pane_program() {
  local pids next pid
  pids="$(tmux_ display -p -t t '#{pane_pid}')"
  for _ in 1 2 3; do
    next=""
    for pid in $pids; do
      [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == "$1" ]] && { echo "$pid"; return 0; }
      next+=" $(cat /proc/"$pid"/task/*/children 2>/dev/null)"
    done
    pids="$next"
  done
  return 1
}

# Waits until process $1 blocks waiting for its input (in poll), as it does
# once it waits for a key: a key sent then is read, not dropped as typed
# ahead.
wait_for_key_wait() {
  for _ in $(seq 1 1200); do
    [[ "$(cat "/proc/$1/wchan" 2>/dev/null)" == *poll* ]] && return 0
    sleep 0.05
  done
  fail "process $1 never waits for a key"
}

# start_xvfb WIDTHxHEIGHT: an X display of this test's own, exported as
# DISPLAY; its process id is appended to the array x_pids, which the
# script's clean-up kills. The display number is drawn at random from a
# wide range rather than taken as the lowest free one, which every server
# started at the same moment on this machine would also probe; a number
# already held is drawn again. -noreset: by default an X server resets
# itself when its last client leaves (here the readiness probe below), and
# while it resets it refuses the next client, so a test's first program
# could fail to open its display.
start_xvfb() {
  local number
  for _ in $(seq 1 50); do
    number=$((1000 + RANDOM % 30000))
    : >"$work/display"
    exec 3>"$work/display"
    Xvfb ":$number" -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    local pid=$!
    exec 3>&-
    # Ready (it writes its number), or gone (the number is held).
    while [[ ! -s "$work/display" ]] && kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    if [[ -s "$work/display" ]]; then
      x_pids+=("$pid")
      export DISPLAY=":$(head -1 "$work/display")"
      unset WAYLAND_DISPLAY SDL_VIDEODRIVER
      # The server answers a client before the test's programs start.
      for _ in $(seq 1 1200); do setxkbmap -query >/dev/null 2>&1 && return 0; sleep 0.05; done
      fail "Xvfb on $DISPLAY never answers: $(cat "$work/xvfb.log")"
    fi
    wait "$pid" 2>/dev/null || true
  done
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# The processes of the X display (Xvfb, a window manager, programs in it),
# killed and reaped at the end.
x_pids=()

# Waits until the program $1 (a process id) shows its window titled
# TALVORIN, mapped, so that keys typed then reach it, and sets $window to
# it; fails at once when the program ends first.
wait_for_window() {
  local found
  for _ in $(seq 1 1200); do
    found="$(xdotool search --onlyvisible --name '^TALVORIN$' 2>/dev/null || true)"
    if [[ -n "$found" ]]; then
      window="$(head -1 <<<"$found")"
      return 0
    fi
    kill -0 "$1" 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.05
  done
  fail "the window never shows"
}

# Gives the keyboard focus to the shown window $1 (see wait_for_window) and
# waits until the X server says the window has it, so that the keys typed
# next (xdotool key, xdotool type) go to the window. Without a window
# manager nothing else gives it: the focus of a fresh X server follows the
# pointer, and keys typed elsewhere are lost. Asking for the focus of a
# window that is not shown yet fails, so it is asked for until it holds.
focus_window() {
  for _ in $(seq 1 1200); do
    xdotool windowfocus "$1" 2>/dev/null || true
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] && return 0
    sleep 0.05
  done
  fail "the window never has the keyboard focus"
}

# Starts a window manager on the X display and waits until it is ready:
# named on the root window (its check window), as a desktop's programs find
# it.
start_window_manager() {
  matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
  x_pids+=($!)
  for _ in $(seq 1 1200); do wmctrl -m >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "the window manager never starts"
}

# Waits until the window manager has taken the window $1 (titled TALVORIN)
# in: published in its client list, which wmctrl reads, and given the focus.
# A close asked for then reaches the program.
wait_for_managed_window() {
  local windows
  for _ in $(seq 1 1200); do
    windows="$(wmctrl -l 2>/dev/null || true)"
    grep -q TALVORIN <<<"$windows" && [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]] &&
      return 0
    sleep 0.05
  done
  fail "the window manager never takes the window in"
}


# At the end: the tmux server, the X processes and the scratch folder go.
clean_up_real_displays() {
  tmux_ kill-server 2>/dev/null || true
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${x_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap clean_up_real_displays EXIT
