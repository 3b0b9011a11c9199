#!/usr/bin/env bash
# Whole sessions of talvorin in its terminal back end, run for real in tmux:
# tmux types the answers, the pane's rows are read back, and the results
# file, the exit status and the terminal's settings are checked.
#
#   terminal_session_test.sh TALVORIN EXPECTED_RESULTS SCENARIO
#   SCENARIO: default-run | error-report | break
set -euo pipefail
talvorin="$1"
expected="$2"
scenario="$3"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"

fail() {
  echo "FAILED: $*" >&2
  echo "--- pane:" >&2
  tmux_ capture-pane -p -t t >&2 2>/dev/null || true
  exit 1
}
# Types $1 and Enter.
answer() {
  [[ -n "$1" ]] && tmux_ send-keys -t t -l -- "$1"
  tmux_ send-keys -t t Enter
}
wait_for_end() {
  for _ in $(seq 1 1200); do
    [[ -s "$work/status" && -s "$work/after" ]] && return 0
    sleep 0.05
  done
  fail "talvorin did not end"
}

# talvorin runs as a child of a shell in the pane, which records the
# terminal's settings before and after it and keeps the pane open.
tmux_ new-session -d -s t -x 100 -y 30 \
  "sh -c 'cd $work; stty -a > before; $talvorin --display=terminal; echo \$? > status; stty -a > after; sleep 600'"

wait_for_pane "^numero de puntos para el calculo \[500\] ?"
answer ""
wait_for_pane "^? *$"
answer 1
wait_for_pane "^carga nuclear="
answer 1
answer 0
wait_for_pane "^energia="

case "$scenario" in
  default-run)
    answer -0.5
    wait_for_pane "^Radio maximo de calculo="
    answer 20
    # The plot covers the first cells of row 1.
    wait_for_pane " valor de la funcion  .7357596  en r= .998004$"
    wait_for_pane "Ampliar origen un factor escala... \[no\]?"
    answer ""
    wait_for_pane "nuevo valor de la energia? \[no\]?"
    answer ""
    wait_for_pane "(densidad de carga)"
    tmux_ send-keys -t t x
    wait_for_pane "otro c.*lculo con el mismo potencial? (s/n) \[n\]?"
    answer ""
    wait_for_pane "nombre del fichero para guardar funcion de onda: \[ninguno\]?"
    answer hidrogeno.txt
    wait_for_end
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
    cmp <(tail -n +2 "$work/hidrogeno.txt") <(tail -n +2 "$expected") || fail "the results file differs"
    ;;
  error-report)
    # E > 0: the report on the screen, an empty row, the key prompt; one key ends.
    answer 0.5
    answer 20
    wait_for_pane "^Illegal function call in module TALVORIN at address 0002:000C"
    wait_for_pane "^Hit any key to return to system"
    text="$(pane)"
    grep -B1 "^Hit any key" <<<"$text" | head -1 | grep -q '^$' || fail "no empty row before the key prompt"
    [[ ! -s "$work/status" ]] || fail "ended before the key"
    # Keys typed before the wait begins are dropped: the key goes once the
    # program waits for it.
    wait_for_key_wait "$(pane_program talvorin)"
    tmux_ send-keys -t t q
    wait_for_end
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
    ;;
  break)
    # Ctrl+C while typing the energy: "*Break*" right after the typed
    # characters, the key prompt on the next row, one key ends.
    tmux_ send-keys -t t -l -- "-0.5"
    tmux_ send-keys -t t C-c
    wait_for_pane "^energia=-0.5\*Break\*$"
    wait_for_pane "^Hit any key to return to system"
    text="$(pane)"
    grep -A1 "Break" <<<"$text" | tail -1 | grep -q "^Hit any key" || fail "the key prompt is not on the next row"
    wait_for_key_wait "$(pane_program talvorin)"
    tmux_ send-keys -t t Enter
    wait_for_end
    [[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
diff "$work/before" "$work/after" || fail "stty -a differs after the end"
echo "passed: $scenario"
