#!/usr/bin/env bash
# run.sh [program arguments...]: sets everything up, builds, and starts Brightmoor.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/display.sh"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" release
program=$ROOT/build/release/engine/brightmoor/brightmoor
if [[ ! -x $program ]]; then
  echo "Built everything; the program itself is not part of the build yet, so there is nothing to run."
  exit 0
fi
# Without a display the program gets an Xvfb server of its own.
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "$XVFB_SCREEN" "$program" "$@"
fi
exec "$program" "$@"
