#!/usr/bin/env bash
# build.sh [release|thread|address] [target...]: configures and builds one variant under build/<variant>:
# everything, the tests and benchmarks included, or only the named targets and what they need.
# Used by run.sh (the program alone) and test.sh; they run the set-up first. A tree first configured
# for named targets leaves the tests out (they need the set-up's test packages) until a whole build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
variant=${1:-release}
case $variant in
  release) sanitizer=none ;;
  thread | address) sanitizer=$variant ;;
  *) printf 'build.sh: unknown variant "%s" (release, thread or address)\n' "$variant" >&2; exit 2 ;;
esac
shift $(($# > 0))
build_dir=$ROOT/build/$variant
tests=()
if (($# == 0)); then
  tests=(-DBRIGHTMOOR_TESTS=ON)
elif [[ ! -f $build_dir/CMakeCache.txt ]]; then
  tests=(-DBRIGHTMOOR_TESTS=OFF)
fi
cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIGHTMOOR_SANITIZER="$sanitizer" \
  "${tests[@]}" >/dev/null
targets=()
(($# == 0)) || targets=(--target "$@")
cmake --build "$build_dir" "${targets[@]}"
