#!/usr/bin/env bash
# The check of the page's suspending functions (web/check_suspending_functions)
# on a small module of its own: a function the list leaves out between two
# listed ones, a caller through invoke_* with a constant function, the
# direct caller of a listed indirect caller, and a caller named quiet.
# Skipped (77) without Binaryen's wasm-as, which the browser edition's
# toolchain brings.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../web/check_suspending_functions"
command -v wasm-as >/dev/null && command -v wasm-dis >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wasm-as leaves the names out, as the page's link does: they are in the
# symbols, in the module's order (the imports first).
cat >"$work/module.wat" <<'WAT'
(module
  (type $v (func))
  (import "env" "a" (func $page_wait_key (param i32)))
  (import "env" "b" (func $invoke_vi (param i32 i32)))
  (table 2 funcref)
  (elem (i32.const 1) $dispatch)
  (func $main (call $run))
  (func $run (call $help))
  (func $help (call $wait))
  (func $wait (call $page_wait_key (i32.const 0)))
  (func $dispatch (call_indirect (type $v) (i32.const 1)))
  (func $caller_of_dispatch (call $dispatch))
  (func $invoker (call $invoke_vi (i32.const 1) (i32.const 0)))
  (func $quiet_caller (call $dispatch))
  (export "main" (func $main)))
WAT
# The page as it is linked (no names), and as built to be profiled (its
# name section kept).
wasm-as "$work/module.wat" -o "$work/plain.wasm"
wasm-as -g "$work/module.wat" -o "$work/named.wasm"
for module in plain named; do
  printf '<script>var m="data:application/octet-stream;base64,%s";</script>\n' \
    "$(base64 -w0 "$work/$module.wasm")" >"$work/$module.html"
done
printf '%s\n' 0:page_wait_key 1:invoke_vi 2:main 3:run 4:help\\28\\29 5:wait 6:dispatch \
  7:caller_of_dispatch 8:invoker 9:quiet_caller >"$work/symbols"

# Each case: the names left out of the list, those named quiet, and what
# the check prints ("" when it passes).
failures=0
while IFS='|' read -r left_out quiet expected; do
  : >"$work/list"
  for name in main run 'help()' wait dispatch caller_of_dispatch invoker quiet_caller; do
    [[ " $left_out " == *" $name "* ]] || echo "$name" >>"$work/list"
  done
  printf '%s\n' $quiet >"$work/quiet"
  # The check fails the build exactly when it names a function.
  if [[ -n "$expected" ]]; then expected_status=1; else expected_status=0; fi
  for module in plain named; do
    status=0
    python3 "$check" "$work/$module.html" "$work/symbols" "$work/list" "$work/quiet" \
      --suspending page_wait_key >"$work/out" || status=$?
    printed=$(sed -n 's/^not in the list of suspending functions: //p' "$work/out" | tr '\n' ' ')
    printed=${printed% }
    if [[ "$status" != "$expected_status" || "$printed" != "$expected" ]]; then
      echo "$module, left out [$left_out], quiet [$quiet]: exit status $status and printed" \
        "[$printed], not $expected_status and [$expected]" >&2
      failures=$((failures + 1))
    fi
  done
done <<'CASES'
||
help()||help()
wait||wait
invoker||invoker
caller_of_dispatch||caller_of_dispatch
quiet_caller|quiet_*|
run help()||run help()
CASES
exit $((failures > 0))
