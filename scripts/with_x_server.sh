#!/usr/bin/env bash
# with_x_server.sh [--xft-dpi DPI] [--] COMMAND [ARGS...]
# Runs COMMAND on an Xvfb server of its own, so that what it changes in the server (its resources,
# say) reaches no other program. With --xft-dpi, "Xft.dpi: DPI" is loaded into the server's resources
# with xrdb first: windows then take the desktop scale DPI / 96. Exits with COMMAND's status.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

dpi=
if [[ ${1:-} == --xft-dpi ]]; then
  dpi=${2:?"--xft-dpi needs a value"}
  shift 2
fi
[[ ${1:-} == -- ]] && shift
(($# > 0)) || { echo "usage: with_x_server.sh [--xft-dpi DPI] [--] COMMAND [ARGS...]" >&2; exit 2; }

dir=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# -noreset: a server resets when its last client goes, and would drop the resources xrdb loaded as
# soon as xrdb ends.
if ! start_own_xvfb "$dir/xvfb.log" -noreset; then
  echo "with_x_server: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi

if [[ -n $dpi ]]; then
  printf 'Xft.dpi: %s\n' "$dpi" | xrdb -merge
fi
status=0
"$@" || status=$?
exit "$status"
