#!/usr/bin/env bash
# pictures_test.sh BUILD_DIR: the icon and the guide's pictures are what
# tools/make_pictures makes of the program's own screen today. When the
# screen changes on purpose, run tools/make_pictures BUILD_DIR and commit.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$top/tools/make_pictures" "$1" "$out"
failures=0
for made in "$out"/packaging/*.png "$out"/docs/guide/*.png; do
  committed="$top/${made#"$out"/}"
  if ! cmp -s "$made" "$committed"; then
    echo "${made#"$out"/} differs from what tools/make_pictures makes; run it again" >&2
    failures=$((failures + 1))
  fi
done
# Every committed picture has its key script.
for committed in "$top"/docs/guide/*.png; do
  [[ -f "$out/docs/guide/$(basename "$committed")" ]] ||
    { echo "docs/guide/$(basename "$committed") has no key script in tools/pictures" >&2; failures=$((failures + 1)); }
done
exit $((failures != 0))
