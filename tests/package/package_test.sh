#!/usr/bin/env bash
# package_test.sh DEB: checks the Debian package that scripts/package made.
#   1. lintian finds no error and no warning;
#   2. it holds the program, the manual page, the desktop entry, the icon,
#      the window module, the documents and the copyright file, nothing
#      outside /usr; its Depends names the libraries the program links, and
#      SDL and the shared C++ run-time, which only the window module needs,
#      are recommended, not dependencies;
#   3. `apt-get install ./DEB` into a fresh Debian 12 root (a minimal
#      debootstrap, made once and kept under build/package/, copied afresh
#      for every run) installs it with its dependencies but not what it
#      recommends, and the installed program runs a whole session there
#      whose results file is the one the suite expects; without SDL it says
#      that the window needs it, runs the session without the window when
#      the display is `auto`, and exits with 2 for --display=window;
#   4. in another fresh copy of that root, scripts/run on the source tree
#      installs the packages it needs, none of the test list (a test
#      package may come in only as a dependency of one it needs), builds
#      the program and starts it (--version), with nothing but the
#      program's own line on standard output and the build's log kept.
# Steps 3 and 4 need root (chroot) and debootstrap; the suite runs as root.
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: package_test.sh DEB" >&2
  exit 2
fi
top="$(cd "$(dirname "$0")/../.." && pwd)"
deb="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$top/build/package"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

echo "--- lintian"
if ! lintian --fail-on error,warning "$deb"; then fail "lintian reports errors or warnings"; fi

echo "--- contents"
contents="$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
for path in /usr/bin/talvorin /usr/lib/talvorin/talvorin-window.so \
  /usr/share/man/man1/talvorin.1.gz \
  /usr/share/applications/talvorin.desktop /usr/share/icons/hicolor/128x128/apps/talvorin.png \
  /usr/share/doc/talvorin/copyright /usr/share/doc/talvorin/changelog.gz \
  /usr/share/doc/talvorin/README.md /usr/share/doc/talvorin/guide.md \
  /usr/share/doc/talvorin/LICENSE /usr/share/doc/talvorin/font_8x8.LICENSE; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
outside="$(grep -v '^/$' <<<"$contents" | grep -v '^/usr' || true)"
[[ -z "$outside" ]] || fail "files outside /usr: $outside"
# Every picture the guide and the README show is in the package, where
# their links point from the installed copies.
for picture in $(grep -o 'guide/[a-z0-9-]*\.\(png\|svg\)' "$top/docs/guide.md" | sort -u); do
  grep -qx "/usr/share/doc/talvorin/$picture" <<<"$contents" || fail "the package lacks $picture"
done
readme="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/talvorin/README.md)"
# A heading's anchor as the link names it: lower case, its spaces as
# hyphens, other punctuation left out.
anchors_of() {
  grep '^#' | sed 's/^#* //' | tr 'A-Z' 'a-z' | LC_ALL=C sed 's/[^a-z0-9 -]//g; s/ /-/g'
}
for link in $(grep -o -e '](\([^)]*\))' -e 'src="[^"]*"' <<<"$readme" | grep -v '://' |
  sed -e 's/^](\(.*\))$/\1/' -e 's/^src="\(.*\)"$/\1/'); do
  file="${link%%#*}"
  # A link within the README itself names only its anchor.
  [[ -z "$file" ]] && continue
  grep -qx "/usr/share/doc/talvorin/$file" <<<"$contents" ||
    fail "the installed README links to $file, which the package lacks"
  if [[ "$link" == *"#"* && "$file" == *.md ]]; then
    dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/talvorin/$file" | anchors_of |
      grep -qx -- "${link#*#}" || fail "the installed README links to $link, a heading $file lacks"
  fi
done
# names FIELD: the package names of the control field FIELD.
names() { dpkg-deb --field "$deb" "$1" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//'; }
for library in libc6 libpng16-16; do
  names Depends | grep -qxF "$library" || fail "Depends lacks $library: $(names Depends)"
done
# The program carries its own C++ run-time; the window module uses the
# system's, which comes with what the window needs.
for library in libsdl2-2.0-0 libstdc++6; do
  names Depends | grep -qxF "$library" && fail "Depends names $library, which only the window needs"
  names Recommends | grep -qxF "$library" || fail "Recommends lacks $library: $(names Recommends)"
done
copyright="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/talvorin/copyright)"
for licence in "License: Expat" "License: CC-BY-SA-4.0"; do
  grep -qx "$licence" <<<"$copyright" || fail "the copyright file does not name $licence"
done

echo "--- install into a fresh Debian 12 root"
if [[ $(id -u) -ne 0 ]] || ! command -v debootstrap >/dev/null; then
  fail "installing into a scratch root needs root and debootstrap"
else
  base="$work/debian-12-base"
  if [[ ! -f "$base/.complete" ]]; then
    rm -rf "$base"
    start=$SECONDS
    debootstrap --variant=minbase bookworm "$base" >"$work/debootstrap.log" 2>&1 ||
      { tail -20 "$work/debootstrap.log" >&2; exit 1; }
    touch "$base/.complete"
    echo "made the Debian 12 base root in $((SECONDS - start)) s"
  fi
  root="$work/debian-12-root"
  # A run stopped halfway may have left its /proc mounted there.
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
  cp -a "$base" "$root"
  cp "$deb" "$root/tmp/"
  start=$SECONDS
  if chroot "$root" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends \
      "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1; then
    echo "installed with its dependencies in $((SECONDS - start)) s"
    printf '\n1\n1\n0\n-0.5\n20\n\n\nx\nhidrogeno.txt\n' >"$root/tmp/keys.txt"
    status=0
    chroot "$root" sh -c 'cd /tmp && talvorin --display=none --keys=keys.txt' || status=$?
    [[ $status -eq 0 ]] || fail "the installed program ended with status $status"
    # The first line holds the date and time of the run.
    if ! cmp -s <(tail -n +2 "$root/tmp/hidrogeno.txt") \
      <(tail -n +2 "$top/tests/data/e2e/hydrogen_default.txt"); then
      fail "the installed program's results file differs from tests/data/e2e/hydrogen_default.txt"
    fi
    # Without SDL (only recommended, so not installed): the window says
    # what it needs; the program finds its module through /proc/self/exe.
    if [[ "$(chroot "$root" dpkg-query -W -f='${db:Status-Status}' libsdl2-2.0-0 2>/dev/null)" == \
      installed ]]; then
      fail "SDL came in with the package"
    fi
    mount -t proc proc "$root/proc"
    no_sdl="talvorin: cannot open a window: the window needs the SDL 2 library libSDL2-2.0.so.0 \
(Debian package libsdl2-2.0-0), which is not installed: libSDL2-2.0.so.0: cannot open shared \
object file: No such file or directory"
    rm -f "$root/tmp/hidrogeno.txt"
    status=0
    chroot "$root" sh -c 'cd /tmp && DISPLAY=:9 talvorin --keys=keys.txt' \
      2>"$work/no-sdl.err" || status=$?
    [[ $status -eq 0 ]] || fail "without SDL, auto ended with status $status"
    [[ "$(cat "$work/no-sdl.err")" == "$no_sdl" ]] ||
      fail "without SDL, auto said '$(cat "$work/no-sdl.err")'"
    cmp -s <(tail -n +2 "$root/tmp/hidrogeno.txt") \
      <(tail -n +2 "$top/tests/data/e2e/hydrogen_default.txt") ||
      fail "without SDL, auto did not run the session without the window"
    status=0
    chroot "$root" sh -c 'cd /tmp && DISPLAY=:9 talvorin --display=window --keys=keys.txt' \
      >/dev/null 2>"$work/no-sdl.err" || status=$?
    umount "$root/proc"
    [[ $status -eq 2 ]] || fail "without SDL, --display=window ended with status $status"
    [[ "$(cat "$work/no-sdl.err")" == "$no_sdl" ]] ||
      fail "without SDL, --display=window said '$(cat "$work/no-sdl.err")'"
    version_line="$(chroot "$root" talvorin --version)"
    [[ "$version_line" == "talvorin $(dpkg-deb --field "$deb" Version)" ]] ||
      fail "the installed program says '$version_line'"
  else
    tail -20 "$work/install.log" >&2
    fail "apt-get install of the package failed"
  fi
  rm -rf "$root"

  echo "--- scripts/run in a fresh Debian 12 root"
  cp -a "$base" "$root"
  mkdir -p "$root/src/talvorin"
  (cd "$top" && git ls-files -z | xargs -0 cp --parents -t "$root/src/talvorin")
  start=$SECONDS
  # Two build jobs, as on the smallest machine the suite runs on.
  # What the program prints is all there is on standard output: the
  # installation and the build say nothing there.
  if chroot "$root" sh -c 'apt-get update -qq >&2 && cd /src/talvorin && OMP_NUM_THREADS=2 scripts/run --version' \
    >"$work/run.out" 2>"$work/run.log"; then
    echo "scripts/run installed, built and started the program in $((SECONDS - start)) s"
    [[ "$(cat "$work/run.out")" == "talvorin $(dpkg-deb --field "$deb" Version)" ]] ||
      fail "scripts/run printed '$(head -c 2000 "$work/run.out")', not the version line alone"
    [[ -s "$root/src/talvorin/build/run/build.log" ]] || fail "scripts/run kept no build log"
    installed="$(chroot "$root" dpkg-query -W -f='${Package}\n')"
    manual="$(chroot "$root" apt-mark showmanual)"
    for package in $("$top/scripts/setup" --list test-only); do
      if grep -qxF "$package" <<<"$manual"; then
        fail "scripts/run installed the test package $package"
      elif grep -qxF "$package" <<<"$installed"; then
        echo "($package came in as a dependency)"
      fi
    done
  else
    tail -20 "$work/run.log" >&2
    fail "scripts/run failed in a fresh root"
  fi
  rm -rf "$root"
fi

if [[ $failures -ne 0 ]]; then
  echo "package test: $failures failure(s)" >&2
  exit 1
fi
echo "package test: passed"
