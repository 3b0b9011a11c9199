#!/usr/bin/env bash
# guide_example_test.sh TALVORIN GUIDE: the guide's Python example reads
# results files that the program writes: hydrogen's (7 header lines, 501
# points) and a sodium file of 12001 points (10 header lines, the indices
# from 10000 on written with "%").
set -euo pipefail
talvorin="$1"
guide="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The first ```python block of the guide.
sed -n '/^```python$/,/^```$/p' "$guide" | sed '1d;$d' >example.py
[[ -s example.py ]] || { echo "no Python example in $guide" >&2; exit 1; }

printf '\n1\n1\n0\n-0.5\n20\n\n\nx\nhidrogeno.txt\n' >hydrogen.keys
"$talvorin" --display=none --keys=hydrogen.keys
printf '12000\n3\n11\n1.6644\n0.584\n11\n0\n-0.1984\n20\n\n\nx\nsodio.txt\n' >sodium.keys
"$talvorin" --display=none --keys=sodium.keys

check() {  # check FILE POINTS H FIRST_P LAST_P
  sed "s/hidrogeno.txt/$1/" example.py >run.py
  cat >>run.py <<PY
assert len(points) == $2, len(points)
assert abs(points[0][0] - $3) < 1e-12 and abs(points[-1][0] - $2 * $3) < 1e-9, points[-1]
assert points[0][1] == $4 and points[-1][1] == $5, (points[0], points[-1])
PY
  LC_ALL=C python3 run.py || { echo "the guide's example fails on $1" >&2; exit 1; }
}
check hidrogeno.txt 501 3.992016E-02 76.72E-03 80.24E-09
h_sodium="$(sed -n 's/.*h= \([^ ]*\) ).*/\1/p' sodio.txt)"
first="$(grep -m1 '^    1 ' sodio.txt | awk '{print $2}' | tr -d '\r')"
last="$(tail -1 sodio.txt | awk '{print $2}' | tr -d '\r')"
tail -1 sodio.txt | grep -q '^ %12001 ' || { echo "sodio.txt does not end with index %12001" >&2; exit 1; }
check sodio.txt 12001 "$h_sodium" "$first" "$last"
