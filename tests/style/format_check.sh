#!/usr/bin/env bash
# format_check.sh CLANG_FORMAT ROOT FOLDER…: fails, naming each file, when a
# C++ file (.cpp, .h) under ROOT/FOLDER… is not formatted as ROOT's
# .clang-format says. The formatter must be clang-format 14, Debian 12's,
# since other versions format some constructs differently.
#
# format_check.sh --canary CLANG_FORMAT ROOT: shows that the check fails: a
# file formatted otherwise, in a scratch copy of ROOT's .clang-format, must
# be found.
set -uo pipefail
export LC_ALL=C

if [[ "${1:-}" == "--canary" ]]; then
  clang_format=$2 root=$3
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp "$root/.clang-format" "$scratch/"
  mkdir "$scratch/src"
  printf 'int  main( ){return 0;}\n' >"$scratch/src/badly_formatted.cpp"
  if output=$(bash "$0" "$clang_format" "$scratch" src 2>&1); then
    echo "the check passed a file that is not formatted"
    exit 1
  fi
  if ! grep -q 'badly_formatted.cpp' <<<"$output"; then
    echo "the check failed without naming the file:"
    echo "$output"
    exit 1
  fi
  exit 0
fi

clang_format=$1 root=$2
shift 2
if ! "$clang_format" --version | grep -q 'version 14\.'; then
  echo "the format check needs clang-format 14; $clang_format is: $("$clang_format" --version)"
  exit 1
fi

cd "$root" || exit 1
mapfile -d '' files < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [[ ${#files[@]} -eq 0 ]]; then
  echo "no C++ files under $*"
  exit 1
fi
# One run over every file; it names each file it would change.
report=$("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1)
status=$?
if [[ $status -ne 0 ]]; then
  echo "not formatted as .clang-format says (run: clang-format -i FILE):"
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
  if ! grep -q ': error' <<<"$report"; then echo "$report"; fi
  exit 1
fi
echo "${#files[@]} C++ files formatted"
