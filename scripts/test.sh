#!/usr/bin/env bash
# test.sh [--sanitize thread|address] [ctest arguments...]
# Sets everything up, builds, and runs the tests. With --sanitize the tests run under
# ThreadSanitizer, or under AddressSanitizer with UndefinedBehaviorSanitizer, in a build of their own.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/display.sh"
variant=release
if [[ ${1:-} == --sanitize ]]; then
  variant=${2:?"--sanitize needs thread or address"}
  shift 2
fi
"$ROOT/scripts/setup.sh" test
"$ROOT/scripts/build.sh" "$variant"
export TSAN_OPTIONS=${TSAN_OPTIONS:-"halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/scripts/sanitizers/tsan.supp"}
export ASAN_OPTIONS=${ASAN_OPTIONS:-"detect_leaks=1"}
export LSAN_OPTIONS=${LSAN_OPTIONS:-"suppressions=$ROOT/scripts/sanitizers/lsan.supp print_suppressions=0"}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-"print_stacktrace=1 halt_on_error=1"}
cd "$ROOT/build/$variant"
# Windowed tests need a display: without one, the run gets an Xvfb server of its own.
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "$XVFB_SCREEN" ctest --output-on-failure -j "$(nproc)" "$@"
fi
ctest --output-on-failure -j "$(nproc)" "$@"
