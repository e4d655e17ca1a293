#!/usr/bin/env bash
# soak.sh MINUTES [options]: runs Brightmoor for MINUTES on an Xvfb server of its own, drives it with
# keys and clicks now and then, samples its resident memory, takes screenshots of its window, and
# prints a summary. Exits 1 when the program died, its frames stopped, it wrote an unexpected line
# to standard error, or its memory grew faster than the limit after warm-up; 2 on bad usage.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/display.sh"
# The script reads and prints numbers (with a decimal point), matches digits ([0-9] is ASCII's alone)
# and sorts lines in the C locale, whatever the caller's; the program runs in the caller's locale, as
# the user runs it.
if [[ -n ${LC_ALL+set} ]]; then program_locale=("LC_ALL=$LC_ALL"); else program_locale=(-u LC_ALL); fi
export LC_ALL=C

usage() {
  cat <<'EOF'
usage: soak.sh MINUTES [options]
  MINUTES                 length of the soak after the window appears (decimals allowed, e.g. 1.5)
  --program PATH          run this program instead of setting up and building the release one
  --out DIR               where the logs, samples and screenshots go (default build/soak/<UTC time>)
  --rss-every SECONDS     resident memory sample period (default 10)
  --shot-every SECONDS    screenshot period (default 30; short runs take one every MINUTES*60/12 s, at least 5)
  --input-every SECONDS   pause between input actions (default 5)
  --warm-up SECONDS       memory growth is measured, and picture changes count, from here
                          (default 300, or 1/12 of short runs)
  --max-growth MB         growth limit in MB per hour after warm-up (default 1; not judged under 10 minutes)
  --still-shots N         frames stopped: N screenshots in a row equal to the one before (default 3)
  --expect-changes        a still picture is a failure too (the whole program's overlay keeps changing);
                          without it a still picture is judged by the program's processor use
  --network MODE          isolated: the program gets a network of its own, so it cannot reach a tool
                          server on 127.0.0.1:1985; shared: it may; auto (default): isolated when possible
  --allow-stderr REGEX    accept standard error lines matching REGEX (may be repeated)
  --start-limit SECONDS   how long the window may take to appear (default 180)
EOF
}

fail_usage() {
  echo "soak: $*" >&2
  usage >&2
  exit 2
}

is_number() { [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]]; }

[[ $# -ge 1 ]] || fail_usage "MINUTES is missing"
[[ $1 == -h || $1 == --help ]] && { usage; exit 0; }
minutes=$1
shift
is_number "$minutes" || fail_usage "MINUTES must be a number: $minutes"
program=""
out=""
rss_every=10
shot_every=""
input_every=5
warm_up=""
max_growth_mb=1
still_shots=3
expect_changes=0
network=auto
start_limit=180
allowed_stderr=()
while [[ $# -gt 0 ]]; do
  option=$1
  [[ $option == --expect-changes ]] && { expect_changes=1; shift; continue; }
  [[ $option =~ ^--(program|out|rss-every|shot-every|input-every|warm-up|max-growth|still-shots|network|allow-stderr|start-limit)$ ]] ||
    fail_usage "unknown option $option"
  [[ $# -ge 2 ]] || fail_usage "$option needs a value"
  value=$2
  shift 2
  case $option in
    --program) program=$value ;;
    --out) out=$value ;;
    --rss-every) rss_every=$value ;;
    --shot-every) shot_every=$value ;;
    --input-every) input_every=$value ;;
    --warm-up) warm_up=$value ;;
    --max-growth) max_growth_mb=$value ;;
    --still-shots) still_shots=$value ;;
    --network) network=$value ;;
    --allow-stderr) allowed_stderr+=("$value") ;;
    --start-limit) start_limit=$value ;;
  esac
done
for number in "$rss_every" "$input_every" "$max_growth_mb" "$start_limit" ${shot_every:+"$shot_every"} \
  ${warm_up:+"$warm_up"}; do
  is_number "$number" || fail_usage "not a number: $number"
done
[[ $still_shots =~ ^[1-9][0-9]*$ ]] || fail_usage "--still-shots must be a whole number from 1: $still_shots"
[[ $network =~ ^(auto|isolated|shared)$ ]] || fail_usage "--network is auto, isolated or shared: $network"

# Whole seconds from here on; bash arithmetic is integer.
seconds() { awk -v v="$1" 'BEGIN { printf "%d", v + 0.5 }'; }
duration=$(seconds "$(awk -v m="$minutes" 'BEGIN { print m * 60 }')")
((duration >= 10)) || fail_usage "a soak lasts at least 10 seconds"
if [[ -z $warm_up ]]; then warm_up=$((duration / 12 < 300 ? duration / 12 : 300)); fi
warm_up=$(seconds "$warm_up")
if [[ -z $shot_every ]]; then
  shot_every=$((duration / 12 < 30 ? duration / 12 : 30))
  ((shot_every >= 5)) || shot_every=5
fi
shot_every=$(seconds "$shot_every")
rss_every=$(seconds "$rss_every")
((shot_every >= 1 && rss_every >= 1)) || fail_usage "sampling periods are at least 1 second"

if [[ $network != shared ]]; then
  if unshare --user --map-root-user --net true 2>/dev/null; then
    network=isolated
  elif [[ $network == isolated ]]; then
    echo "soak: this machine does not let the program have a network of its own (unshare --user --net)" >&2
    exit 2
  else
    network=shared
  fi
fi

if [[ -z $program ]]; then
  "$ROOT/scripts/setup.sh" test
  "$ROOT/scripts/build.sh" release
  program=$ROOT/build/release/engine/brightmoor/brightmoor
fi
[[ -x $program ]] || fail_usage "no program at $program"
[[ -n $out ]] || out=$ROOT/build/soak/$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$out/shots"
out=$(cd "$out" && pwd)
rm -f "$out"/shots/shot_*.png

# Every process this script starts is ended by its own id when the script ends, however it ends.
xvfb_pid=""
program_pid=""
input_pid=""
cleanup() {
  [[ -n $input_pid ]] && kill "$input_pid" 2>/dev/null
  if [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program_pid" 2>/dev/null
  fi
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_own_xvfb "$out/xvfb.log" || { echo "soak: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }

launcher=()
[[ $network == isolated ]] && launcher=(unshare --user --map-root-user --net)
# The program finds its assets from the repository's root. unshare replaces itself with the program,
# so the id is the program's. Frame dumps are slow and stay off.
(cd "$ROOT" && exec env -u FL_DUMP_FRAMEBUFFER "${program_locale[@]}" "${launcher[@]}" "$program" \
  >"$out/stdout.log" 2>"$out/stderr.log") &
program_pid=$!
started=$SECONDS

alive() {
  [[ -r /proc/$program_pid/stat ]] || return 1
  local state
  state=$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$program_pid/stat" 2>/dev/null) || return 1
  [[ -n $state && $state != Z && $state != X ]]
}

window=""
while ((SECONDS - started < start_limit)); do
  alive || break
  window=$(xdotool search --onlyvisible --name '^panewright$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.5
done
if [[ -z $window ]]; then
  echo "soak: the program's window did not appear within ${start_limit} s (alive: $(alive && echo yes || echo no))" >&2
  echo "--- last lines of standard error:" >&2
  tail -n 20 "$out/stderr.log" >&2
  exit 1
fi
read -r window_width window_height < <(xwininfo -id "$window" |
  awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
start_up=$((SECONDS - started))

# Input now and then: each move is followed by its opposite for as long, so the camera wanders but
# comes back; clicks land on the vehicle's usual place, on the ground and in the sky, hits and misses.
# Without a window manager the keyboard follows the pointer, so the pointer stays inside the window.
drive_input() {
  local pairs=("w s" "a d" "q e" "s w" "d a" "e q")
  local spots=("128 444" "320 240" "600 30" "130 446" "200 400")
  local step=0
  while true; do
    sleep "$input_every"
    local pair=(${pairs[step % ${#pairs[@]}]})
    local hold
    hold=$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.3 + (r % 120) / 100 }')
    xdotool mousemove --window "$window" 320 240 >/dev/null 2>&1 || true
    for key in "${pair[@]}"; do
      xdotool keydown "$key" >/dev/null 2>&1 || true
      sleep "$hold"
      xdotool keyup "$key" >/dev/null 2>&1 || true
    done
    echo "$((SECONDS - soak_start)) s: keys ${pair[*]} held ${hold}s each"
    sleep "$input_every"
    local spot=(${spots[step % ${#spots[@]}]})
    xdotool mousemove --window "$window" "${spot[0]}" "${spot[1]}" mousedown 1 >/dev/null 2>&1 || true
    sleep 0.2
    xdotool mouseup 1 >/dev/null 2>&1 || true
    echo "$((SECONDS - soak_start)) s: click at ${spot[0]},${spot[1]}"
    step=$((step + 1))
  done
}
soak_start=$SECONDS
drive_input >"$out/input.log" 2>&1 &
input_pid=$!

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null; }
# User and system CPU time in clock ticks.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$program_pid/stat" 2>/dev/null; }
mapped() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }

failures=()
shots=0
shots_changed=0
late_changes=0
shot_failures_in_a_row=0
still_in_a_row=0
previous_signature=""
still_cpu=0
ticks_per_second=$(getconf CLK_TCK)
stopped_while_still=0
echo "# seconds_since_window rss_kb" >"$out/rss.tsv"
echo "# seconds_since_window file pixel_signature changed cpu_ticks" >"$out/shots.tsv"

next_rss=0
next_shot=0
while true; do
  now=$((SECONDS - soak_start))
  if ! alive; then
    status=0
    wait "$program_pid" || status=$?
    program_pid=""
    failures+=("the program ended after ${now} s with status $status (see stderr.log)")
    break
  fi
  if ((now >= next_rss)); then
    echo "$now $(rss_kb)" >>"$out/rss.tsv"
    next_rss=$((now + rss_every))
  fi
  if ((now >= next_shot)); then
    next_shot=$((now + shot_every))
    if ! mapped; then
      failures+=("the window is no longer mapped after ${now} s")
      break
    fi
    file=$(printf 'shots/shot_%05d.png' "$shots")
    if import -silent -window "$window" -strip "png:$out/$file" 2>>"$out/import.log" &&
      signature=$(identify -format '%#' "$out/$file" 2>>"$out/import.log"); then
      shot_failures_in_a_row=0
      shots=$((shots + 1))
      cpu=$(cpu_ticks || true)
      cpu=${cpu:-0}
      changed=0
      if [[ -n $previous_signature && $signature != "$previous_signature" ]]; then
        changed=1
        shots_changed=$((shots_changed + 1))
        ((now < warm_up)) || late_changes=$((late_changes + 1))
        still_in_a_row=0
      elif [[ -n $previous_signature ]]; then
        still_in_a_row=$((still_in_a_row + 1))
      fi
      echo "$now $file $signature $changed $cpu" >>"$out/shots.tsv"
      previous_signature=$signature
      # A picture that kept changing after warm-up (the start-up's first frames and passes change it
      # too) and then stood still for still_shots screenshots: the frames stopped. A picture that
      # does not change (no overlay, no moving camera) says nothing; then the program must at least
      # keep using the processor (drawing costs far more than 2% of a core).
      if ((still_in_a_row >= still_shots)); then
        if ((late_changes >= 2)); then
          failures+=("the frames stopped: the last $still_in_a_row screenshots equal the one before (at ${now} s)")
          break
        fi
        still_ticks=$((cpu - still_cpu))
        if ((still_ticks * 100 < 2 * ticks_per_second * shot_every * still_in_a_row)); then
          stopped_while_still=1
          failures+=("the picture stands still and the program hardly runs: $still_ticks clock ticks of processor in the last $((shot_every * still_in_a_row)) s (at ${now} s)")
          break
        fi
        still_in_a_row=0
      fi
      ((still_in_a_row > 0)) || still_cpu=$cpu
    else
      shot_failures_in_a_row=$((shot_failures_in_a_row + 1))
      if ((shot_failures_in_a_row >= 2)); then
        failures+=("no screenshot could be taken twice in a row (at ${now} s; see $out/import.log)")
        break
      fi
    fi
  fi
  ((now >= duration)) && break
  sleep 1
done
ran=$((SECONDS - soak_start))
kill "$input_pid" 2>/dev/null || true
wait "$input_pid" 2>/dev/null || true
input_pid=""
input_actions=$(wc -l <"$out/input.log")
# Still running at the end: ended here, and its end is not judged.
if [[ -n $program_pid ]]; then
  alive && kill -TERM "$program_pid" 2>/dev/null
  for _ in $(seq 100); do alive || break; sleep 0.1; done
  alive && kill -KILL "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
fi

# Standard error holds the program's log records ("<indent><task id> WARN: ...", "... ERROR: ...",
# "... PERFWARN: BEGIN ...", "... PERWARN: END ...", "... PERFWARN: statistics[...", "... Finished task
# `...`") and lines the program writes itself: the capture notice, the last-resort executors' notices,
# the asset fallback warning and the debugging proxy's lines. Any other line is unexpected (a driver's
# complaint, a sanitizer's report, a crash). Empty lines end multi-line messages.
record='^ *[0-9]+ (WARN: |ERROR: |PERFWARN: BEGIN |PERWARN: END |PERFWARN: statistics\[|Finished task `)'
own_lines=('^Ledgerline capture started$'
  '^taskloom::(Static)?LastResortExecutor is in use\.  ?This is not intended for production code; investigate ways to use a production-quality executor\.$'
  "^WARNING: Using fallback path '"
  '^(ip|bidi): ' '^Error reading from transport: ' '^ERROR: Invalid message size [0-9]+ detected\. '
  "${allowed_stderr[@]}")
# Prints "record", "own" or "unexpected" and the line, one per line of standard error.
classified=$(RECORD="$record" OWN="$(printf '%s\n' "${own_lines[@]}")" awk '
  BEGIN { n = split(ENVIRON["OWN"], own, "\n") }
  $0 == "" { next }
  $0 ~ ENVIRON["RECORD"] { print "record " $0; next }
  { for (i = 1; i <= n; i++) if (own[i] != "" && $0 ~ own[i]) { print "own " $0; next }
    print "unexpected " $0 }' "$out/stderr.log")
unexpected=$(sed -n 's/^unexpected //p' <<<"$classified")
unexpected_count=$(grep -c . <<<"$unexpected" || true)
own_count=$(grep -c '^own ' <<<"$classified" || true)
warn_count=$(grep -cE '^record +[0-9]+ WARN: ' <<<"$classified" || true)
error_count=$(grep -cE '^record +[0-9]+ ERROR: ' <<<"$classified" || true)
((unexpected_count == 0)) || failures+=("$unexpected_count unexpected line(s) on standard error")

# Memory: the sample nearest after warm-up and the last one.
read -r warm_at warm_kb end_at end_kb first_kb max_kb < <(awk -v w="$warm_up" '
  /^#/ || NF < 2 { next }
  { if (first == "") first = $2; if ($2 > max) max = $2
    if (warm_at == "" && $1 >= w) { warm_at = $1; warm_kb = $2 }
    end_at = $1; end_kb = $2 }
  END { print (warm_at == "" ? end_at : warm_at), (warm_at == "" ? end_kb : warm_kb), end_at, end_kb, first, max }' \
  "$out/rss.tsv")
# Growth per hour needs at least a minute of samples after warm-up.
growth=$(awk -v a="$warm_at" -v ak="$warm_kb" -v b="$end_at" -v bk="$end_kb" 'BEGIN {
  if (b - a >= 60) printf "%.3f", (bk - ak) / 1024 * 3600 / (b - a) }')
if [[ -z $growth ]]; then
  growth_line="not measured (less than a minute of samples after warm-up)"
elif ((duration < 600)); then
  growth_line="$growth MB/h after warm-up, not judged (runs under 10 minutes)"
elif awk -v g="$growth" -v l="$max_growth_mb" 'BEGIN { exit !(g > l) }'; then
  growth_line="$growth MB/h after warm-up, above the limit of $max_growth_mb MB/h"
  failures+=("memory grew $growth MB/h after warm-up (limit $max_growth_mb)")
else
  growth_line="$growth MB/h after warm-up, within the limit of $max_growth_mb MB/h"
fi
if ((shots > 1 && late_changes < 2 && expect_changes && ! stopped_while_still)); then
  failures+=("the picture did not keep changing: $late_changes screenshot(s) after warm-up differed from the one before")
fi

mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
{
  echo "=== soak summary ==="
  echo "program:          $program (network: $network)"
  echo "ran:              ${ran} s of ${duration} s after a start-up of ${start_up} s; window ${window_width}x${window_height}"
  echo "input actions:    $input_actions (see input.log)"
  echo "memory (VmRSS):   first $(mb "$first_kb"), at warm-up (${warm_at} s) $(mb "$warm_kb"), at the end (${end_at} s) $(mb "$end_kb"), highest $(mb "$max_kb")"
  echo "growth:           $growth_line"
  echo "screenshots:      $shots taken, $shots_changed differed from the one before, $late_changes after warm-up$( ((late_changes < 2 && shots > 1)) && echo " (a still picture: frames judged by processor use)")"
  echo "standard error:   $warn_count WARN and $error_count ERROR records, $own_count of the program's own other lines, $unexpected_count unexpected line(s)"
  if ((own_count > 0)); then
    sed -n 's/^own //p' <<<"$classified" | cut -c1-100 | sort | uniq -c | sort -rn | head -n 5 | sed 's/^/    /'
  fi
  if ((unexpected_count > 0)); then
    head -n 20 <<<"$unexpected" | sed 's/^/    /'
  fi
  echo "files:            $out"
  if ((${#failures[@]} == 0)); then
    echo "result:           PASS"
  else
    for failure in "${failures[@]}"; do echo "FAIL: $failure"; done
  fi
} | tee "$out/summary.txt"
((${#failures[@]} == 0))
