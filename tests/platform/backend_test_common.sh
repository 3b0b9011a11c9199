# Shared by the back-end tests: the probe's log, failures and waiting.
# The including script sets $work and may define show_more_on_failure.

fail() {
  echo "FAILED: $*" >&2
  echo "--- log:" >&2; cat "$work/log" >&2 2>/dev/null || true
  if declare -F show_more_on_failure >/dev/null; then show_more_on_failure >&2 || true; fi
  exit 1
}

# Waits until the probe's log has a line matching $1; the bound (a minute)
# only ends a test whose line never comes.
wait_for() {
  for _ in $(seq 1 1200); do
    grep -q -- "$1" "$work/log" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "no '$1' in the log"
}
