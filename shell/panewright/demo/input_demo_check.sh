#!/usr/bin/env bash
# input_demo_check.sh DEMO [SCALE]: drives the input demo on the X display with xdotool and checks what
# it shows: the default window (640 x 480 points, titled "panewright", at 0,0 as xwininfo sees it), its
# surface size, W A S D Q E as key indices 12 0 1 2 11 13 going down and up, a click as button 0 at
# the pointer's place in points, a wheel turn as scroll, and Escape ending it. SCALE (a whole number,
# default 1) is the desktop scale the display's resources set: the window is then SCALE times as many
# pixels wide and high, and the pointer's pixels are reported as points all the same.
set -euo pipefail
demo=${1:?"usage: input_demo_check.sh DEMO [SCALE]"}
scale=${2:-1}
if [[ -z ${DISPLAY:-} ]]; then
  echo "input_demo_check: needs an X display (scripts/test.sh starts Xvfb when there is none)" >&2
  exit 1
fi

out=$(mktemp)
# Escape ends it; the limit only stops a demo left running (generous: under a sanitizer on a busy
# machine the whole sequence has taken over 30 s).
"$demo" --seconds 90 >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$out"' EXIT

fail() {
  echo "input_demo_check: $*" >&2
  echo "--- the demo printed:" >&2
  cat "$out" >&2
  exit 1
}

wait_for_line() {
  for _ in $(seq 100); do
    grep -qx "$1" "$out" && return 0
    sleep 0.1
  done
  fail "no line \"$1\""
}

wait_for_line "ready"
grep -qx "surface size: 640 x 480 points, scale $scale" "$out" || fail "the surface size is not 640 x 480 points at scale $scale"

window=$(xdotool search --onlyvisible --name '^panewright$' | head -n 1)
[[ -n $window ]] || fail "no visible window titled panewright"
geometry=$(xwininfo -id "$window")
for expected in '"panewright"' 'Absolute upper-left X:  0$' 'Absolute upper-left Y:  0$' "Width: $((640 * scale))\$" "Height: $((480 * scale))\$"; do
  grep -q -- "$expected" <<<"$geometry" || fail "xwininfo does not show $expected:
$geometry"
done

# Without a window manager the keyboard follows the pointer: keep it inside the window.
xdotool mousemove --sync $((100 * scale)) $((150 * scale))
xdotool windowfocus --sync "$window" 2>/dev/null || true
for key in w a s d q e; do
  xdotool keydown "$key"; sleep 0.15
  xdotool keyup "$key"; sleep 0.15
done
xdotool mousedown 1; sleep 0.15
xdotool mouseup 1; sleep 0.15
xdotool click 4; sleep 0.15  # one turn of the wheel away from the user
xdotool key Escape

status=0
wait "$pid" || status=$?
[[ $status == 0 ]] || fail "the demo exited with status $status"

expected="key 12 down
key 12 up
key 0 down
key 0 up
key 1 down
key 1 up
key 2 down
key 2 up
key 11 down
key 11 up
key 13 down
key 13 up
button 0 down at 100, 150
button 0 up
scroll 0, 1
key 69 down"
shown=$(grep -E '^(key|button|scroll) ' "$out" || true)
[[ $shown == "$expected" ]] || fail "the input shown differs; expected:
$expected"
echo "input demo: window, surface size, keys, click and wheel as expected"
