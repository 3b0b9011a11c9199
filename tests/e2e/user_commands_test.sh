#!/usr/bin/env bash
# What a user types in a shell, run as written:
#   readme-example       the README's calculation from a script, its own
#                        commands taken from the README itself, then its
#                        keys.txt through a real pipe: both write the
#                        expected results file;
#   unreachable-display  --display=window on an X display nobody serves: exit
#                        status 2 and one line on standard error naming the
#                        display and SDL's reason, with no library noise;
#                        auto on it quietly takes the invisible screen;
#   unreadable-keys      a key script the user may not read: exit status 2
#                        and the reason, before any prompt.
#
#   user_commands_test.sh TALVORIN README EXPECTED_RESULTS SCENARIO
set -euo pipefail
talvorin="$1"
readme="$2"
expected="$3"
scenario="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  for file in out err; do
    [[ -e "$work/$file" ]] && { echo "--- $file:" >&2; cat -A "$work/$file" >&2; }
  done
  exit 1
}

# The results file matches the expected one after its first line (the date
# and time of the run).
expect_results() {
  [[ -s "$1" ]] || fail "no results file $1"
  cmp <(tail -n +2 "$1") <(tail -n +2 "$expected") || fail "$1 differs from the expected results"
}

readme_example() {
  # The lines of the code block that follows the example's heading line,
  # without their comments.
  awk '/^A whole calculation of the hydrogen ground state from a script:/ { found = 1; next }
       found && /^```/ { if (inside) exit; inside = 1; next }
       inside { sub(/[ ]+#.*$/, ""); print }' "$readme" >"$work/commands.sh"
  [[ -s "$work/commands.sh" ]] || fail "the README's example was not found"
  grep -q 'keys.txt' "$work/commands.sh" || fail "the example writes no keys.txt"

  local bin_folder
  bin_folder="$(cd "$(dirname "$talvorin")" && pwd)"
  (cd "$work" && PATH="$bin_folder:$PATH" bash -euo pipefail commands.sh) >"$work/out" 2>"$work/err" ||
    fail "the README's commands failed"
  [[ ! -s "$work/out" && ! -s "$work/err" ]] || fail "the README's commands printed something"
  expect_results "$work/hidrogeno.txt"

  # The same keys.txt through a pipe: a LF ends each answer.
  rm "$work/hidrogeno.txt"
  local status=0
  (cd "$work" && cat keys.txt | "$talvorin" --display=none --fail-status) >"$work/out" 2>"$work/err" ||
    status=$?
  [[ "$status" == 0 ]] || fail "exit status $status with the answers piped in"
  [[ ! -s "$work/out" && ! -s "$work/err" ]] || fail "the piped run printed something"
  expect_results "$work/hidrogeno.txt"
}

# An X display number that no server of this machine listens on.
unserved_display() {
  local number=$((4000 + $$ % 1000))
  while [[ -e "/tmp/.X11-unix/X$number" || -e "/tmp/.X$number-lock" ]]; do
    number=$((number + 1))
  done
  echo ":$number"
}

unreachable_display() {
  local display status
  display="$(unserved_display)"
  # In the sanitizer build, leaks are not looked for here: D-Bus, which SDL
  # starts with its video, keeps a block past the exit, out of the
  # program's reach (as in every test of the window).
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  # Without XDG_RUNTIME_DIR the Wayland library complains on standard
  # error as soon as it is tried.
  status=0
  env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY="$display" \
    "$talvorin" --display=window </dev/null >"$work/out" 2>"$work/err" || status=$?
  [[ "$status" == 2 ]] || fail "exit status $status, not 2"
  [[ ! -s "$work/out" ]] || fail "standard output is not empty"
  [[ "$(wc -l <"$work/err")" == 1 ]] || fail "standard error is not one line"
  grep -q "^talvorin: cannot open a window on the X display $display (SDL: .*)$" "$work/err" ||
    fail "the message does not name the display and SDL's reason"

  # A Wayland display named too: both are tried, both are named.
  status=0
  env -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY="$display" WAYLAND_DISPLAY=talvorin-none \
    "$talvorin" --display=window </dev/null >"$work/out" 2>"$work/err" || status=$?
  [[ "$status" == 2 ]] || fail "exit status $status, not 2, with a Wayland display named"
  [[ "$(wc -l <"$work/err")" == 1 ]] || fail "standard error is not one line with a Wayland display"
  grep -q "^talvorin: cannot open a window on the X display $display (SDL: .*) or on the Wayland display talvorin-none (SDL: .*)$" "$work/err" ||
    fail "the message does not name both displays"

  # auto: no window, standard output not a terminal, so the invisible
  # screen; the end of standard input at the first prompt is the report.
  status=0
  env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY="$display" \
    "$talvorin" </dev/null >"$work/out" 2>"$work/err" || status=$?
  [[ "$status" == 0 ]] || fail "exit status $status with auto"
  [[ ! -s "$work/err" ]] || fail "standard error is not empty with auto"
  cmp -s "$work/out" <(printf '\r\nInput past end of file in module TALVORIN at address 0001:0003\r\n') ||
    fail "auto did not run on the invisible screen"
}

unreadable_keys() {
  printf '\n1\n' >"$work/keys.txt"
  chmod 000 "$work/keys.txt"
  local program="$talvorin" as_user=()
  if [[ "$(id -u)" == 0 ]]; then
    # Root reads every file: an ordinary user runs a copy of the program
    # it can reach, wherever the build lies.
    chmod 755 "$work"
    cp "$talvorin" "$work/talvorin"
    program="$work/talvorin"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  local status=0
  "${as_user[@]}" "$program" --display=none --keys="$work/keys.txt" </dev/null >"$work/out" 2>"$work/err" ||
    status=$?
  [[ "$status" == 2 ]] || fail "exit status $status, not 2"
  [[ ! -s "$work/out" ]] || fail "standard output is not empty: a prompt was shown"
  cmp -s "$work/err" <(printf 'talvorin: cannot read the key script %s: Permission denied\n' "$work/keys.txt") ||
    fail "the message does not name the file and the reason"
}

case "$scenario" in
  readme-example) readme_example ;;
  unreachable-display) unreachable_display ;;
  unreadable-keys) unreadable_keys ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
