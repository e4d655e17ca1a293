#!/usr/bin/env bash
# build.sh [release|thread|address]: configures (once) and builds one variant under build/<variant>.
# Used by run.sh and test.sh; they run the set-up first.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
variant=${1:-release}
case $variant in
  release) sanitizer=none ;;
  thread | address) sanitizer=$variant ;;
  *) printf 'build.sh: unknown variant "%s" (release, thread or address)\n' "$variant" >&2; exit 2 ;;
esac
build_dir=$ROOT/build/$variant
cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIGHTMOOR_SANITIZER="$sanitizer" >/dev/null
cmake --build "$build_dir"
