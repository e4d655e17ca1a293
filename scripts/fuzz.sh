#!/usr/bin/env bash
# fuzz.sh <target> [libFuzzer arguments...]: builds one fuzz target with clang 16's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer under build/fuzz, then runs it seeded with the
# target's committed corpus. Inputs it finds go to build/fuzz/corpus/<target>, crashes to
# build/fuzz/crashes/<target>/. Targets: burrowcast_frame_reader_fuzz, burrowcast_answer_frame_fuzz,
# vandrel_png_texture_fuzz, headline_markup_fuzz.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:?"usage: fuzz.sh <target> [libFuzzer arguments...]"}
shift
build_dir=$ROOT/build/fuzz
"$ROOT/scripts/setup.sh" fuzz
# The fuzz tree builds fuzz targets only: no tests, and no test packages needed.
cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 -DBRIGHTMOOR_FUZZ=ON \
  -DBRIGHTMOOR_TESTS=OFF >/dev/null
[[ -f $build_dir/fuzz_targets/$target ]] || {
  printf 'fuzz.sh: no fuzz target "%s" (there are: %s)\n' "$target" "$(LC_ALL=C ls "$build_dir/fuzz_targets" | tr '\n' ' ')" >&2
  exit 2
}
cmake --build "$build_dir" --target "$target"
binary= seeds=
source "$build_dir/fuzz_targets/$target"
mkdir -p "$build_dir/corpus/$target" "$build_dir/crashes/$target"
exec "$binary" -artifact_prefix="$build_dir/crashes/$target/" "$@" "$build_dir/corpus/$target" "$seeds"
