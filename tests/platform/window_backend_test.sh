#!/usr/bin/env bash
# The window back end run for real under Xvfb: the probe program opens its
# SDL window, xdotool types at it (through a Spanish layout too), xwd takes
# pictures of it and a window manager closes it.
#
#   window_backend_test.sh PROBE SCENARIO [LATE_WAKEUP_SHIM]
#   SCENARIO: keys | break | screenshot | aspect | close | bell | redirected | script | auto
#             | late-wakeup (which needs the shim library, late_wakeup_shim.cpp)
set -euo pipefail
probe="$1"
scenario="$2"
shim="${3:-}"

work="$(mktemp -d)"
source "$(dirname "$0")/../support/real_displays.sh"

show_more_on_failure() {
  echo "--- probe's output:"
  cat "$work/out" 2>/dev/null
}
source "$(dirname "$0")/backend_test_common.sh"

start_xvfb 1920x1440
# Under AddressSanitizer the probe is still checked for memory errors, but
# not for leaks: the X11 and D-Bus libraries that SDL loads keep blocks of
# their own to the end, and SDL unloads them before the check, so they
# cannot be told apart by name.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# No sound device here: SDL's disk driver writes the bell's samples to a file.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
setxkbmap us

find_window() {
  local found
  # The window once it is shown (mapped): keys typed then reach it.
  found="$(xdotool search --sync --onlyvisible --name '^TALVORIN$')" || fail "no window"
  window="$(head -1 <<<"$found")"
}

# The window's titles as they change, one a line, recorded by xprop from
# the X server's property events (so a title shown only for a moment is not
# missed on a busy machine); xprop writes the title of the moment first.
watch_titles() {
  xprop -id "$window" -notype -spy _NET_WM_NAME >"$work/titles" 2>/dev/null &
  x_pids+=($!)
  titles_seen=0
  wait_for_title "TALVORIN"
}

# Waits until the title $1 is recorded after the one waited for last.
wait_for_title() {
  local line
  for _ in $(seq 1 1200); do
    line="$(tail -n +$((titles_seen + 1)) "$work/titles" 2>/dev/null |
      grep -n -F -x -- "_NET_WM_NAME = \"$1\"" | head -1 | cut -d: -f1 || true)"
    if [[ -n "$line" ]]; then
      titles_seen=$((titles_seen + line))
      return 0
    fi
    sleep 0.05
  done
  echo "--- titles:"
  cat "$work/titles" 2>/dev/null
  fail "the title never became '$1'"
}

# $1: standard input; the rest: platform options.
start_probe() {
  local input="$1"
  shift
  "$probe" run "$work/log" "$@" <"$input" >"$work/out" 2>&1 &
  probe_pid=$!
  x_pids+=("$probe_pid")
  wait_for "^ready"
  find_window
  # Without a window manager nothing places or focuses the window.
  xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
  # Keys typed through XTEST (Print, the dead key) go to the focused window.
  focus_window "$window"
}

# Waits for the probe to end; its exit status in $status.
wait_probe() {
  status=0
  wait "$probe_pid" || status=$?
}

expected=()
send() {
  xdotool key --window "$window" "$1" 2>/dev/null || xdotool key "$1"
  expected+=("key $2")
  wait_for "^key $2\$"
}

case "$scenario" in
  keys)
    start_probe /dev/null --display=window
    # A /dev/null input, as a desktop launcher gives it: the window is the
    # console for both streams.
    grep -q "^ready display=window in=1 out=1" "$work/log" || fail "a /dev/null input is not the console"
    send a 97
    send shift+a 65
    send Left x4B; send Right x4D; send Up x48; send Down x50
    send ctrl+Left x73; send ctrl+Right x74; send ctrl+Home x77; send ctrl+End x75
    send ctrl+Prior x84; send ctrl+Next x76; send ctrl+Up x8D
    send Home x47; send End x4F; send Prior x49; send Next x51; send Insert x52; send Delete x53
    send KP_Home x47; send KP_Left x4B; send KP_Delete x53  # the keypad with Num Lock off
    send F1 x3B; send F10 x44; send F11 x85; send F12 x86
    send shift+F3 x56; send ctrl+F1 x5E; send alt+F10 x71; send shift+F12 x88
    send Tab 9; send shift+Tab x0F; send BackSpace 8; send Return 13; send KP_Enter 13
    send ctrl+a 1; send alt+x x2D; send alt+1 x78; send alt+0 x81
    send ctrl+BackSpace 127; send alt+BackSpace x0E
    send Escape 27
    # Typed text comes from the layout: on a Spanish keyboard ñ on its own
    # key, é with the dead accent key, @ with AltGr, ¡ on its own key.
    setxkbmap es
    send ntilde 164
    xdotool key dead_acute e
    expected+=("key 130")
    wait_for "^key 130\$"
    send ISO_Level3_Shift+2 64
    send exclamdown 173
    send alt+x x2D
    setxkbmap us
    # Ctrl+C is a key like any other here; the probe breaks on it and waits
    # for the closing key.
    send ctrl+c 3
    wait_for "^break"
    xdotool key --window "$window" z 2>/dev/null || xdotool key z
    wait_for "^closing key"
    wait_for "^restored"
    diff <(printf '%s\n' "${expected[@]}") <(grep '^key' "$work/log") || fail "keys differ"
    wait_probe
    [[ "$status" == 0 ]] || fail "exit status $status"
    ;;
  break)
    # Ctrl+Pause is Ctrl+Break; the window of a launcher's start is the
    # console, so the closing key wait follows, in the window.
    start_probe /dev/null --display=window
    send ctrl+Pause brk
    wait_for "^break"
    xdotool key --window "$window" z 2>/dev/null || xdotool key z
    wait_for "^closing key"
    wait_for "^restored"
    wait_probe
    [[ "$status" == 0 ]] || fail "exit status $status"
    ;;
  screenshot)
    mkdir "$work/shots"
    start_probe /dev/null --display=window --screenshots="$work/shots"
    watch_titles
    send a 97
    xdotool key Print
    for _ in $(seq 1 1200); do [[ -s "$work/shots/talvorin-001.png" ]] && break; sleep 0.05; done
    [[ -s "$work/shots/talvorin-001.png" ]] || fail "PrtSc wrote no picture"
    # The whole screen, grey background in entry 0, the probe's colours
    # (blue text, green circle, red line), and no cursor mark.
    [[ "$("$probe" png "$work/shots/talvorin-001.png")" == \
       "128000 pixels, entry 0 = 170,170,170, colours 0 1 2 4" ]] || fail "wrong picture"
    xdotool key Print
    for _ in $(seq 1 1200); do [[ -s "$work/shots/talvorin-002.png" ]] && break; sleep 0.05; done
    [[ -s "$work/shots/talvorin-002.png" ]] || fail "a second PrtSc wrote no second picture"
    # The title names each picture saved, then goes back to the program's
    # name a few seconds later, though no key comes meanwhile.
    wait_for_title "TALVORIN - saved talvorin-001.png"
    wait_for_title "TALVORIN - saved talvorin-002.png"
    wait_for_title "TALVORIN"
    # A picture that cannot be written says why there.
    rm -r "$work/shots"
    xdotool key Print
    wait_for_title "TALVORIN - screenshot not saved: $work/shots/talvorin-001.png: No such file or directory"
    # PrtSc never reached the program.
    send q 113
    ! grep -q "^key x72" "$work/log" || fail "PrtSc reached the program"
    ;;
  aspect)
    start_probe /dev/null --display=window
    # The screen's grey fills a 4:3 picture centred in the window, on black.
    check_box() {
      xdotool windowsize --sync "$window" "$1" "$2" 2>/dev/null || xdotool windowsize "$window" "$1" "$2"
      local box=""
      for _ in $(seq 1 1200); do
        xwd -id "$window" -silent >"$work/window.xwd"
        box="$("$probe" xwd-box "$work/window.xwd")"
        [[ "$box" == "$3" ]] && return 0
        sleep 0.05
      done
      fail "window $1 x $2: picture at $box, not $3"
    }
    check_box 1000 500 "166 0 667 500"
    check_box 600 800 "0 175 600 450"
    check_box 640 480 "0 0 640 480"
    check_box 1280 960 "0 0 1280 960"
    send q 113
    ;;
  close)
    # A window manager that takes in a window already open.
    start_probe /dev/null --display=window
    start_window_manager
    wait_for_managed_window "$window"
    # Closing the window as a person would: through the window manager.
    wmctrl -c TALVORIN
    wait_for "^closed"
    wait_for "^restored"
    wait_probe
    [[ "$status" == 0 ]] || fail "exit status $status"
    ;;
  bell)
    start_probe /dev/null --display=window
    send b 98
    wait_for "^bell"
    # The disk driver writes the samples as they would play.
    sounded() {
      local samples
      samples="$(od -An -td2 -v "$work/audio.raw" 2>/dev/null | tr -s ' ' '\n' | grep -v '^0*$' || true)"
      [[ -n "$samples" ]]
    }
    for _ in $(seq 1 1200); do sounded && break; sleep 0.05; done
    sounded || fail "the bell was silent"
    send q 113
    wait_probe
    [[ "$status" == 0 ]] || fail "exit status $status"
    ;;
  redirected)
    # Redirected input is the keyboard; the window still shows, and its own
    # keys are not the program's.
    printf 'xy\r\n' >"$work/input"
    "$probe" run "$work/log" --display=window <"$work/input" >"$work/out" 2>&1 &
    probe_pid=$!
    x_pids+=("$probe_pid")
    wait_for "^end"
    grep -q "^ready display=window in=0 out=0" "$work/log" || fail "redirected input counted as the console"
    diff <(printf 'key 120\nkey 121\nkey 13\n') <(grep '^key' "$work/log") || fail "keys differ"
    wait_probe
    [[ "$status" == 0 ]] || fail "exit status $status"
    ;;
  script)
    # A key script replaces the keyboard; its {PrtSc} takes the picture when
    # the program reads it; its end is the end of input.
    mkdir "$work/shots"
    printf 'ab{PrtSc}' >"$work/keys.txt"
    "$probe" run "$work/log" --display=window --keys="$work/keys.txt" --screenshots="$work/shots" \
      </dev/null >"$work/out" 2>&1 &
    probe_pid=$!
    x_pids+=("$probe_pid")
    wait_for "^restored"
    grep -q "^ready display=window in=1 out=0" "$work/log" || fail "a key script is not the console"
    diff <(printf 'key 97\nkey 98\n') <(grep '^key' "$work/log") || fail "keys differ"
    grep -q "^end" "$work/log" || fail "the script's end was not the end of input"
    [[ -s "$work/shots/talvorin-001.png" ]] || fail "{PrtSc} wrote no picture"
    wait_probe
    [[ "$status" == 0 ]] || fail "exit status $status"
    ;;
  auto)
    # auto takes the window when the display opens…
    "$probe" run "$work/log" </dev/null >"$work/out" 2>&1 &
    probe_pid=$!
    x_pids+=("$probe_pid")
    wait_for "^ready display=window"
    find_window
    send q 113
    wait_probe
    # …and none without a display, standard output not being a terminal.
    DISPLAY= "$probe" run "$work/log" </dev/null >"$work/out" 2>&1 || fail "no start without a display"
    grep -q "^ready display=none in=0 out=0" "$work/log" || fail "auto without a display is not none"
    grep -q "^end" "$work/log" || fail "the end of input was not reported"
    # An explicit window without a display is a start-up error.
    status=0
    DISPLAY= "$probe" run "$work/log" --display=window </dev/null >"$work/out" 2>&1 || status=$?
    [[ "$status" == 2 ]] || fail "--display=window without a display: status $status"
    grep -q "^talvorin: cannot open a window" "$work/out" || fail "no message: $(cat "$work/out")"
    ;;
  late-wakeup)
    # SDL's wake-up message to its window, taken by the X server only after
    # the window is destroyed (every time, with the shim), fails; the
    # program still ends as it should.
    [[ -f "$shim" ]] || fail "no shim library: '$shim'"
    export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
    LD_PRELOAD="$shim" LATE_WAKEUP_LOG="$work/late" "$probe" run "$work/log" --display=window \
      </dev/null >"$work/out" 2>&1 &
    probe_pid=$!
    x_pids+=("$probe_pid")
    wait_for "^ready"
    find_window
    id="$(printf '0x%x' "$window")"
    # SDL sends a wake-up for an event that comes while it waits, not for
    # one already there when it begins: keys, each typed while the probe
    # waits, until one is held back.
    for _ in $(seq 1 1200); do
      grep -q "^wake-up held back for $id\$" "$work/late" 2>/dev/null && break
      wait_for_key_wait "$probe_pid"
      send a 97
    done
    grep -q "^wake-up held back for $id\$" "$work/late" 2>/dev/null ||
      fail "SDL sent the window no wake-up through XSendEvent"
    send q 113
    wait_probe
    [[ "$status" == 0 ]] || fail "exit status $status"
    grep -q "^restored" "$work/log" || fail "the probe did not restore the display"
    grep -q "^wake-up sent at the close to $id\$" "$work/late" ||
      fail "no wake-up was sent at the close: $(cat "$work/late")"
    ! grep -q "X Error" "$work/out" || fail "an X error was reported"
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "passed: $scenario"
