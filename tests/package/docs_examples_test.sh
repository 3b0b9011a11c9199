#!/usr/bin/env bash
# The key-script examples of the guide and the manual page, run as a reader
# would copy them: their commands taken from the documents themselves (the
# manual page as groff shows it), run in a fresh folder with the program on
# the PATH.
#
#   docs_examples_test.sh TALVORIN GUIDE MANUAL EXPECTED_RESULTS SCENARIO
#   SCENARIO:
#     guide-hydrogen     the guide's hydrogen script writes hidrogeno.txt, the
#                        expected results;
#     manual-hydrogen    the same for the manual page's;
#     manual-picture     the manual page's picture example writes
#                        pictures/talvorin-001.png and no results file;
#     manual-sodium      the manual page's sodium answers, typed as a key
#                        script up to a results file, give a 3s function that
#                        comes into the origin as P ~ r does: the grid has
#                        points enough near the nucleus;
#     manual-explore     the manual page's explorer example marks sodium's
#                        3s and exports it at the energy the page names.
set -euo pipefail
talvorin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
guide="$2"
manual="$3"
expected="$4"
scenario="$5"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  for file in commands.sh out err; do
    [[ -e "$work/$file" ]] && { echo "--- $file:" >&2; cat -A "$work/$file" >&2; }
  done
  exit 1
}
bin_folder="$(dirname "$talvorin")"

# The code block of the guide that follows the line holding $1.
guide_block() {
  awk -v heading="$1" 'index($0, heading) { found = 1; next }
       found && /^```/ { if (inside) exit; inside = 1; next }
       inside { print }' "$guide"
}
# The manual page as a reader sees it, in plain ASCII.
manual_text() { groff -man -Tascii -P-cbou "$manual" 2>/dev/null; }
# The example block (the indented lines after a blank line) of the manual
# page's paragraph that starts with $1 (the blanks that fill out its lines
# counted as one).
manual_block() {
  manual_text | awk -v start="$1" '
    { line = $0; gsub(/ +/, " ", line) }
    index(line, " " start) == 1 { found = 1; next }
    found && !inside && /^$/ { blank = 1; next }
    found && blank && /^              / { inside = 1; sub(/^ +/, ""); print; next }
    inside { exit }'
}

# Runs the commands of standard input in $work; they must print nothing.
run_commands() {
  cat >"$work/commands.sh"
  [[ -s "$work/commands.sh" ]] || fail "the example was not found"
  grep -q 'keys.txt' "$work/commands.sh" || fail "the example writes no keys.txt"
  (cd "$work" && PATH="$bin_folder:$PATH" bash -euo pipefail commands.sh) >"$work/out" 2>"$work/err" ||
    fail "the example's commands failed"
  [[ ! -s "$work/out" && ! -s "$work/err" ]] || fail "the example's commands printed something"
}

# The results file matches the expected one after its first line (the date
# and time of the run).
expect_results() {
  [[ -s "$1" ]] || fail "no results file $1"
  cmp <(tail -n +2 "$1") <(tail -n +2 "$expected") || fail "$1 differs from the expected results"
}

case "$scenario" in
  guide-hydrogen)
    guide_block 'A whole hydrogen calculation, saved to `hidrogeno.txt`:' | run_commands
    expect_results "$work/hidrogeno.txt"
    ;;
  manual-hydrogen)
    manual_block "A whole hydrogen calculation from a script" | run_commands
    expect_results "$work/hidrogeno.txt"
    ;;
  manual-picture)
    manual_block "The same, with a picture of the wave-function plot" | run_commands
    [[ -s "$work/pictures/talvorin-001.png" ]] || fail "no pictures/talvorin-001.png"
    [[ "$(find "$work" -name '*.txt' ! -name keys.txt)" == "" ]] || fail "a results file was written"
    ;;
  manual-sodium)
    # "and the answers A, B, …, Z: what they are." One paragraph, joined.
    answers="$(manual_text | tr -s ' \n' '  ' |
      sed -n 's/.*and the answers \([-0-9., ]*\): the point count.*/\1/p' | tr -d ' ')"
    [[ -n "$answers" ]] || fail "the manual page's sodium answers were not found"
    IFS=, read -r -a answer <<<"$answers"
    [[ ${#answer[@]} -eq 9 ]] || fail "the sodium answers are not nine: $answers"
    # The answers, then the defaults, the key after the plot, the file.
    { printf '%s\n' "${answer[@]}"; printf '\n\nx\nsodio.txt\n'; } >"$work/keys.txt"
    (cd "$work" && "$talvorin" --display=none --keys=keys.txt) >"$work/out" 2>"$work/err" ||
      fail "the sodium session failed"
    [[ ! -s "$work/out" && ! -s "$work/err" ]] || fail "the sodium session printed something"
    points=$(((answer[0] / 2) * 2 + 1))
    [[ "$(wc -l <"$work/sodio.txt")" == $((10 + points)) ]] ||
      fail "sodio.txt has $(wc -l <"$work/sodio.txt") lines, not 10 and $points points"
    # Regular at the origin: the first two values in the ratio 1 : 2 of
    # P ~ r, within a hundredth of the largest |P|.
    LC_ALL=C awk 'NR > 10 { p[NR - 10] = $2 + 0; a = $2 < 0 ? -$2 : $2; if (a > largest) largest = a }
      END { off = 2 * p[1] - p[2]; if (off < 0) off = -off
            if (off >= 0.01 * largest) { print "P(1) " p[1] ", P(2) " p[2] ", largest " largest; exit 1 } }' \
      <(tr -d '\r' <"$work/sodio.txt") || fail "the sodium function does not come into the origin"
    ;;
  manual-explore)
    manual_block "Sodium's 3s state in the explorer" | run_commands
    [[ -s "$work/3s.csv" ]] || fail "no 3s.csv"
    named="$(manual_text | tr -s ' \n' '  ' | sed -n 's/.*Enter marks it (E = \([-0-9.]*\)).*/\1/p')"
    [[ -n "$named" ]] || fail "the manual page names no energy for the 3s"
    [[ "$(sed -n 2p "$work/3s.csv" | cut -d, -f2)" == "$named" ]] ||
      fail "3s.csv is not at $named: $(sed -n 2p "$work/3s.csv")"
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
