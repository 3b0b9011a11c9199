#!/usr/bin/env bash
# manual_test.sh TALVORIN MANUAL: the manual page formats without a single
# groff warning (-ww: every warning), and it documents every option that the
# program's --help lists, so that an option added to one is not forgotten in
# the other.
set -euo pipefail
talvorin="$1"
manual="$2"
failures=0

warnings="$(groff -man -ww -z "$manual" 2>&1 >/dev/null)"
if [[ -n "$warnings" ]]; then
  echo "groff -man -ww reports:" >&2
  echo "$warnings" >&2
  failures=$((failures + 1))
fi

# The options of --help: the words starting with -- at the start of its lines.
options="$("$talvorin" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' | sort -u)"
if [[ -z "$options" ]]; then
  echo "no options found in talvorin --help" >&2
  failures=$((failures + 1))
fi
for option in $options; do
  # In the page's source a hyphen of an option is written \-.
  if ! grep -qF -- "${option//-/\\-}" "$manual"; then
    echo "the manual page does not document $option" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures != 0))
