#!/usr/bin/env bash
# run.sh [program arguments...]: sets everything up, builds, and starts Brightmoor.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" release
program=$ROOT/build/release/engine/brightmoor
if [[ ! -x $program ]]; then
  echo "Built everything; the program itself is not part of the build yet, so there is nothing to run."
  exit 0
fi
exec "$program" "$@"
