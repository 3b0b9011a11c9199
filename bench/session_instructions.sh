#!/usr/bin/env bash
# The instructions the 16383-point hydrogen session executes, counted by
# valgrind's callgrind: the same number on a busy machine as on an idle one,
# so that a change to the arithmetic can be measured where timings are too
# noisy. For each program given (for instance build/release/src/talvorin,
# the x87 build, and build/soft/src/talvorin, the software Extended), the
# whole session's count, then the functions that executed the most
# themselves, with their calls and instructions per call.
#
#   bench/session_instructions.sh PROGRAM... [--top N]
#
# Needs valgrind (apt-get install valgrind).
set -euo pipefail

top=12
programs=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --top) top="$2"; shift 2 ;;
    *) programs+=("$(realpath "$1")"); shift ;;
  esac
done
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "usage: bench/session_instructions.sh PROGRAM... [--top N]" >&2
  exit 2
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf '16383\n1\n1\n0\n-0.5\n20\n\n\nx\nresultado.txt\n' >"$folder/keys.txt"

for program in "${programs[@]}"; do
  out="$folder/callgrind.out"
  (cd "$folder" && valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$program" --display=none --keys=keys.txt >/dev/null 2>"$folder/valgrind.log")
  total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$folder/valgrind.log")
  echo "$program: $total instructions"
  # Self instructions and calls of each function, from the callers' lines
  # ("< caller (Nx)") that callgrind_annotate lists above each function.
  callgrind_annotate --tree=caller "$out" 2>/dev/null | awk -v top="$top" '
    /^ *[0-9,]+ \([ 0-9.]+%\)  < / {
      if (match($0, /\(([0-9,]+)x\)/)) {
        n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n); calls += n
      }
      next
    }
    /^ *[0-9,]+ \([ 0-9.]+%\)  \*  / {
      ir = $1; gsub(",", "", ir)
      name = $0
      sub(/^.*\*  [^:]*:/, "", name)                       # the file part
      sub(/ \[.*$/, "", name)                               # the object file
      gsub(/\(anonymous namespace\)/, "{anonymous}", name)
      sub(/\(.*$/, "", name)                                # the parameters
      if (shown < top) {
        printf "  %12d  %9d calls  %7.0f a call  %s\n", ir, calls, calls ? ir / calls : 0, name
        ++shown
      }
      calls = 0
      next
    }
    { calls = 0 }'
done
