#!/usr/bin/env bash
# run.sh [program arguments...]: sets everything up, builds, and starts Brightmoor.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/display.sh"
"$ROOT/scripts/setup.sh" build
# The program and the textures it reads; the tests and benchmarks are test.sh's. Compiling needs
# nothing of what the rest of the set-up brings (the display server, the GPU driver and library, the
# fonts), so the build runs beside it: on a new machine that is most of the wait. The build gets a
# session of its own, so that a failed or interrupted set-up stops all of it.
setsid "$ROOT/scripts/build.sh" release brightmoor vandrel_textures &
build=$!
trap 'kill -TERM -- "-$build" 2>/dev/null || true' EXIT
"$ROOT/scripts/setup.sh" program
wait "$build"
trap - EXIT
program=$ROOT/build/release/engine/brightmoor/brightmoor
# The program looks for its assets folder from the working directory (assets, ../assets,
# ../../assets): it runs in the repository's root, whose assets/ the build and the set-up filled.
cd "$ROOT"
# Without a display the program gets an Xvfb server of its own.
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "$XVFB_SCREEN" "$program" "$@"
fi
exec "$program" "$@"
