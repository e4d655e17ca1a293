#!/usr/bin/env bash
# run.sh [program arguments...]: sets everything up, builds, and starts Brightmoor.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/display.sh"
"$ROOT/scripts/setup.sh" program
# The program and the textures it reads; the tests and benchmarks are test.sh's.
"$ROOT/scripts/build.sh" release brightmoor vandrel_textures
program=$ROOT/build/release/engine/brightmoor/brightmoor
# The program looks for its assets folder from the working directory (assets, ../assets,
# ../../assets): it runs in the repository's root, whose assets/ the build and the set-up filled.
cd "$ROOT"
# Without a display the program gets an Xvfb server of its own.
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "$XVFB_SCREEN" "$program" "$@"
fi
exec "$program" "$@"
