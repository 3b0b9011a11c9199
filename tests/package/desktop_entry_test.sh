#!/usr/bin/env bash
# desktop_entry_test.sh ENTRY ICON: desktop-file-validate accepts the entry
# without an error, a warning or a hint; it starts the program in its
# window, and its icon is the one installed under that name.
set -euo pipefail
entry="$1"
icon="$2"
failures=0

report="$(desktop-file-validate "$entry" 2>&1)" || failures=$((failures + 1))
if [[ -n "$report" ]]; then
  echo "$report" >&2
  failures=$((failures + 1))
fi
value() { sed -n "s/^$1=//p" "$entry"; }
[[ "$(value Exec)" == "talvorin --display=window" ]] ||
  { echo "Exec is '$(value Exec)'" >&2; failures=$((failures + 1)); }
[[ "$(value Terminal)" == "false" ]] || { echo "Terminal is not false" >&2; failures=$((failures + 1)); }
[[ "$(value Icon).png" == "$(basename "$icon")" ]] ||
  { echo "Icon '$(value Icon)' is not $(basename "$icon")" >&2; failures=$((failures + 1)); }
# The icon is installed in the hicolor folder of its size: 128 x 128.
size="$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')"
[[ "$size" == "128x128" ]] || { echo "the icon is $size, not 128x128" >&2; failures=$((failures + 1)); }
exit $((failures != 0))
