#!/usr/bin/env bash
# port_demo_check.sh DEMO: checks that the port demo refuses a bad command line, then runs it on the
# X display with frame dumps on, in a fresh working directory, resizes its window from outside once
# the first frame is shown, and checks: exit status 0; frame_1.tga is an image that ImageMagick
# reads, at the default window's 640 x 480 with more than one colour; the first two frames differ
# (the pass moves); a frame after the resize is dumped at the new size. Digits are matched as
# [[:digit:]], which is 0-9 in every locale ([0-9] takes in other digits in some).
set -euo pipefail
demo=$(realpath "${1:?"usage: port_demo_check.sh DEMO"}")
if [[ -z ${DISPLAY:-} ]]; then
  echo "port_demo_check: needs an X display (scripts/test.sh starts Xvfb when there is none)" >&2
  exit 1
fi

readonly FRAMES=150 NEW_WIDTH=800 NEW_HEIGHT=600
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "port_demo_check: $*" >&2
  echo "--- the demo printed:" >&2
  cat out err >&2 2>/dev/null || true
  exit 1
}

# A bounded wait: sanitizer builds start the engine slowly.
wait_for() {
  local description=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $description"
}

# A command line other than one whole number of frames is refused with status 2 and one line.
for arguments in "" "0" "12x" "-3" "5 6" "99999999"; do
  status=0
  # shellcheck disable=SC2086 # the cases split into separate arguments on purpose
  "$demo" $arguments >out 2>err || status=$?
  [[ $status == 2 && $(wc -l <err) == 1 && ! -s out ]] ||
    fail "the arguments \"$arguments\" gave status $status, not 2 with one line on standard error"
done

FL_DUMP_FRAMEBUFFER=1 "$demo" "$FRAMES" >out 2>err &
pid=$!
wait_for "the first frame" grep -q '^frame 1: ' out
grep -qx 'frame 1: 640 x 480' out || fail "the first frame is not 640 x 480"

window=$(xdotool search --onlyvisible --name '^panewright$' | head -n 1)
[[ -n $window ]] || fail "no visible window titled panewright"
xdotool windowsize "$window" "$NEW_WIDTH" "$NEW_HEIGHT"

status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "the demo exited with status $status"
[[ $(grep -c '^frame ' out) == "$FRAMES" ]] || fail "the demo did not print $FRAMES frames"

size_and_colours=$(identify -format '%w x %h, %k' frame_1.tga) || fail "identify cannot read frame_1.tga"
[[ $size_and_colours =~ ^640\ x\ 480,\ ([[:digit:]]+)$ ]] || fail "frame_1.tga is not 640 x 480: $size_and_colours"
((BASH_REMATCH[1] > 1)) || fail "frame_1.tga has one colour only: nothing was drawn"
[[ -f frame_2.tga ]] || fail "no frame_2.tga"
cmp -s frame_1.tga frame_2.tga && fail "frame_1.tga and frame_2.tga are the same: the pass did not move"

# The first frame the demo rendered at the new size; the last frame's dump may still be pending when
# the demo ends, so it has to come earlier.
resized=$(grep -m 1 -x "frame [[:digit:]]*: $NEW_WIDTH x $NEW_HEIGHT" out | sed 's/^frame \([[:digit:]]*\):.*/\1/') ||
  fail "no frame was rendered at $NEW_WIDTH x $NEW_HEIGHT after the resize"
((resized < FRAMES)) || fail "the resize came only in the last frame"
dumped=$(identify -format '%w x %h' "frame_$resized.tga") || fail "identify cannot read frame_$resized.tga"
[[ $dumped == "$NEW_WIDTH x $NEW_HEIGHT" ]] || fail "frame_$resized.tga is $dumped, not $NEW_WIDTH x $NEW_HEIGHT"
echo "port demo: $FRAMES frames, frame_1.tga 640 x 480, moving, frame_$resized.tga at $NEW_WIDTH x $NEW_HEIGHT"
