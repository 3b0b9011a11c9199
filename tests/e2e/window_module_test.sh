#!/usr/bin/env bash
# The window back end is a module of its own that the program loads only
# when a window is wanted. Sessions run for real and the dynamic linker's
# own record (LD_DEBUG=files) says which libraries each one loaded.
#
#   window_module_test.sh TALVORIN BUILD_DIR EXPECTED_RESULTS SCENARIO
#   SCENARIO:
#     none            the program links no SDL; --display=none (a display
#                     named or not) and auto without a display load neither
#                     the module nor SDL
#     terminal        --display=terminal, in tmux, loads neither
#     window          the window (SDL's dummy driver) loads both and runs
#     module-missing  a program without its module says so: auto goes on
#                     without the window, --display=window exits with 2
#     sdl-missing     the same with the module there but the SDL library it
#                     needs missing
#     other-build     the same with a module whose table names another
#                     version of the program
#     installed       `cmake --install` lays out the module where the
#                     installed program finds it
set -euo pipefail
talvorin="$1"
build="$2"
expected="$3"
scenario="$4"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"
fail() {
  echo "FAILED: $*" >&2
  echo "--- standard error:" >&2
  cat "$work/err" >&2 2>/dev/null || true
  exit 1
}

# The default hydrogen run, answered by a key script.
printf '\n1\n1\n0\n-0.5\n20\n\n\nx\nhidrogeno.txt\n' >"$work/keys.txt"
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

# run PROGRAM ARGS...: a session in $work with the keys, standard input
# /dev/null, its standard error in $work/err and the libraries it loaded in
# $work/loaded; its exit status in $status.
run() {
  rm -f "$work"/ld.* "$work/hidrogeno.txt"
  status=0
  (cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" exec "$@" --keys=keys.txt) \
    </dev/null >"$work/out" 2>"$work/err" || status=$?
  loaded_record
}
# The libraries the linker mapped (not those it only looked for).
loaded_record() {
  cat "$work"/ld.* 2>/dev/null |
    sed -n 's/^ *[0-9]*:[[:space:]]*file=\([^ ]*\) .*generating link map$/\1/p' |
    sort -u >"$work/loaded"
  [[ -s "$work/loaded" ]] || fail "the dynamic linker recorded nothing"
}
loads_no_sdl() {
  if grep -e 'libSDL' -e 'talvorin-window' "$work/loaded"; then fail "$1 loaded the above"; fi
  return 0
}
loads_sdl() {
  grep -q 'talvorin-window\.so$' "$work/loaded" || fail "$1 did not load the window module"
  grep -q 'libSDL2' "$work/loaded" || fail "$1 did not load SDL"
}
session_ran() {
  [[ $status -eq 0 ]] || fail "$1 ended with status $status"
  [[ -f "$work/hidrogeno.txt" ]] || fail "$1 wrote no results file"
  # The first line holds the date and time of the run.
  cmp -s <(tail -n +2 "$work/hidrogeno.txt") <(tail -n +2 "$expected") ||
    fail "$1 wrote other results than $expected"
}
# stderr_is TEXT: standard error holds exactly that line.
stderr_is() {
  [[ "$(cat "$work/err")" == "$1" ]] || fail "standard error is not '$1'"
}

# The program without its module: alone in a bin/ folder of its own.
program_alone() {
  mkdir -p "$work/tree/bin"
  cp "$talvorin" "$work/tree/bin/talvorin"
  alone="$work/tree/bin/talvorin"
}

# Auto with a display named but no window to be had, then an explicit
# window: $1 the reason said; $2 "module-loaded" when the reason is found
# only once the module (and so SDL) is loaded.
window_unavailable() {
  local message="talvorin: cannot open a window: $1"
  SDL_VIDEODRIVER=dummy run "$alone"
  session_ran "auto without a window"
  stderr_is "$message"
  if [[ "${2:-}" != module-loaded ]]; then
    grep -q 'libSDL2' "$work/loaded" && fail "auto loaded SDL in the end"
  fi
  SDL_VIDEODRIVER=dummy run "$alone" --display=window
  [[ $status -eq 2 ]] || fail "--display=window without a window ended with status $status"
  stderr_is "$message"
  [[ ! -e "$work/hidrogeno.txt" ]] || fail "--display=window without a window ran the session"
}

case "$scenario" in
  none)
    if ldd "$talvorin" | grep -i sdl; then fail "the program links the above"; fi
    run "$talvorin" --display=none
    session_ran "--display=none"
    loads_no_sdl "--display=none"
    DISPLAY=:0 SDL_VIDEODRIVER=dummy run "$talvorin" --display=none
    session_ran "--display=none with a display named"
    loads_no_sdl "--display=none with a display named"
    run "$talvorin"
    session_ran "auto without a display"
    loads_no_sdl "auto without a display"
    [[ ! -s "$work/err" ]] || fail "auto without a display said something"
    ;;
  terminal)
    tmux_ new-session -d -s t -x 80 -y 25 \
      "cd '$work' && LD_DEBUG=files LD_DEBUG_OUTPUT='$work/ld' '$talvorin' --display=terminal \
--keys=keys.txt 2>'$work/err'; echo \$? >'$work/status.new'; mv '$work/status.new' '$work/status'"
    # The status file, not a tmux channel: the server leaves with its last
    # pane, and a client that reaches it then could wait for ever.
    wait_until test -s "$work/status" || fail "talvorin did not end"
    status="$(cat "$work/status")"
    loaded_record
    session_ran "--display=terminal"
    loads_no_sdl "--display=terminal"
    ;;
  window)
    SDL_VIDEODRIVER=dummy run "$talvorin" --display=window
    session_ran "--display=window"
    loads_sdl "--display=window"
    SDL_VIDEODRIVER=dummy run "$talvorin"
    session_ran "auto with a display"
    loads_sdl "auto with a display"
    ;;
  module-missing)
    program_alone
    window_unavailable "its back end $work/tree/lib/talvorin/talvorin-window.so is not installed"
    ;;
  sdl-missing)
    # The module as built, but asking the dynamic linker for an SDL library
    # that no system has.
    program_alone
    mkdir -p "$work/tree/lib/talvorin"
    python3 - "$build/lib/talvorin/talvorin-window.so" "$work/tree/lib/talvorin/talvorin-window.so" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
name = b'libSDL2-2.0.so.0\0'
assert data.count(name) == 1, 'the module names SDL once'
open(sys.argv[2], 'wb').write(data.replace(name, b'libSDL2-2.0.so.9\0'))
PY
    window_unavailable "the window needs the SDL 2 library libSDL2-2.0.so.0 (Debian package \
libsdl2-2.0-0), which is not installed: libSDL2-2.0.so.9: cannot open shared object file: No such \
file or directory"
    ;;
  other-build)
    # The module as built, its table's program version changed.
    program_alone
    mkdir -p "$work/tree/lib/talvorin"
    version="$("$talvorin" --version | sed -n 's/^talvorin //p')"
    python3 - "$build/lib/talvorin/talvorin-window.so" "$work/tree/lib/talvorin/talvorin-window.so" \
      "$version" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
version = sys.argv[3].encode() + b'\0'
assert data.count(version) == 1, 'the module names its version once'
other = bytes(ord('9') if chr(c).isdigit() else c for c in version[:-1]) + b'\0'
assert other != version
open(sys.argv[2], 'wb').write(data.replace(version, other))
PY
    window_unavailable "its back end $work/tree/lib/talvorin/talvorin-window.so belongs to another \
build of the program (this is $version)" module-loaded
    ;;
  installed)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
      fail "cmake --install failed: $(cat "$work/install.log")"
    [[ -f "$work/prefix/lib/talvorin/talvorin-window.so" ]] || fail "no lib/talvorin/talvorin-window.so"
    SDL_VIDEODRIVER=dummy run "$work/prefix/bin/talvorin" --display=window
    session_ran "the installed program in its window"
    grep -qx "$work/prefix/lib/talvorin/talvorin-window.so" "$work/loaded" ||
      fail "the installed program did not load the installed module"
    ;;
  *)
    fail "unknown scenario $scenario"
    ;;
esac
echo "passed: $scenario"
