#!/usr/bin/env bash
# check_layers_test.sh CMAKE NINJA CXX: builds a small project of five libraries in three layers with
# the real cmake/layers.cmake, once as it should be and once with planted faults (an include and a link
# into a higher layer, a link to a group beside, a library and a program linking a tests-and-tools kit,
# a library in no layer), and checks that scripts/check_layers.sh passes the first and names exactly
# the faults of the second: with the build folder inside the source tree and outside it (on a path
# shorter than the tree's), and in a locale whose collation is not byte order (en_US.UTF-8, made here
# with localedef). A build not yet run, whose dependency log holds no include, fails both layout checks.
set -euo pipefail
cmake=$1
ninja=$2
cxx=$3
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tree's path is longer than the outside build folder's ($work/p).
root=$work/the-source-tree
mkdir -p "$root/cmake"
cp "$here/../cmake/layers.cmake" "$root/cmake/"

cat >"$root/cmake/layers.txt" <<'TABLE'
# level group folders
1 low low/base
2 left left/a
2 right right/b
3 high high/top
tools kits kits/helper
TABLE

# library FOLDER NAME [BODY]: a library with one header and one source.
library() {
  local folder=$root/$1 name=$2
  mkdir -p "$folder/include/$name" "$folder/src"
  printf '#pragma once\ninline int %s_value() { return 1; }\n' "$name" >"$folder/include/$name/$name.hpp"
  printf '#include "%s/%s.hpp"\n#ifdef PLANT\n%s\n#endif\nint %s_call() { return %s_value(); }\n' \
    "$name" "$name" "${3:-}" "$name" "$name" >"$folder/src/$name.cpp"
}
library low/base base
library left/a a '#include "top/top.hpp"'
library right/b b
library high/top top
printf '#include "top/top.hpp"\nint main() { return top_value() - 1; }\n' >"$root/high/top/src/main.cpp"
library kits/helper helper
library extra/stray stray
mkdir -p "$root/left/a/tests"
printf '#include "helper/helper.hpp"\n#include "a/a.hpp"\nint main() { return helper_value() - a_value(); }\n' \
  >"$root/left/a/tests/a_tests.cpp"

# Each library's targets in its own folder's CMakeLists.txt, as in the real tree.
links() { printf '%s\n' "$2" >>"$root/$1/CMakeLists.txt"; }
for folder in low/base left/a right/b high/top kits/helper extra/stray; do
  name=${folder#*/}
  printf 'add_library(%s STATIC src/%s.cpp)\ntarget_include_directories(%s PUBLIC include)\n' \
    "$name" "$name" "$name" >"$root/$folder/CMakeLists.txt"
done
links left/a 'target_link_libraries(a PUBLIC base)'
links right/b 'target_link_libraries(b PRIVATE base)'
links high/top 'target_link_libraries(top PUBLIC a b)
add_executable(top_program src/main.cpp)
target_link_libraries(top_program PRIVATE top)
if(PLANT)
  target_link_libraries(top_program PRIVATE helper)
endif()'
# A tool of a library may use a kit.
links left/a 'add_executable(a_tests tests/a_tests.cpp)
target_link_libraries(a_tests PRIVATE a helper)
if(PLANT)
  target_compile_definitions(a PRIVATE PLANT)
  target_link_libraries(a PRIVATE top)
endif()'
links right/b 'if(PLANT)
  target_link_libraries(b PRIVATE a)
endif()'
links low/base 'if(PLANT)
  target_link_libraries(base PRIVATE helper)
endif()'
links extra/stray 'target_link_libraries(stray PRIVATE base)'

cat >"$root/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(layers_fixture LANGUAGES CXX)
include(cmake/layers.cmake)
option(PLANT "plant the faults" OFF)
foreach(folder low/base left/a right/b high/top kits/helper)
  add_subdirectory(${folder})
endforeach()
if(PLANT)
  add_subdirectory(extra/stray)
endif()
brightmoor_write_links(${CMAKE_BINARY_DIR}/layer_links.txt)
PROJECT

# configure FOLDER [CMAKE ARGS...]: configures the fixture into FOLDER; build FOLDER [...] builds it too.
configure() {
  local folder=$1
  shift
  "$cmake" -S "$root" -B "$folder" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_CXX_COMPILER="$cxx" "$@" \
    >"$folder.log" 2>&1 || { cat "$folder.log" >&2; exit 1; }
}
build() {
  configure "$@"
  "$ninja" -C "$1" >>"$1.log" 2>&1 || { cat "$1.log" >&2; exit 1; }
}

# A locale that sorts as a desktop install does: blanks and punctuation skipped, so "base (low)" comes
# before "b (right)" there. The checks must give the same lines in any locale.
locales=$work/locales
mkdir -p "$locales"
localedef -i en_US -f UTF-8 "$locales/en_US.UTF-8" >"$work/localedef.log" 2>&1 ||
  { cat "$work/localedef.log" >&2; echo "FAIL: localedef cannot make en_US.UTF-8 (package locales)" >&2; exit 1; }
in_desktop_locale() { LOCPATH=$locales LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 "$@"; }

mkdir -p "$root/out"
build "$root/out/clean"
if ! in_desktop_locale bash "$here/check_layers.sh" "$root" "$root/out/clean" "$ninja"; then
  echo "FAIL: the check refuses the fixture without faults" >&2
  exit 1
fi

expected="Nothing lower includes or links anything higher (cmake/layers.txt):
a (left) links top, of the higher layer high
b (right) links a, of the group left beside it
base (low) links helper, of a tests-and-tools kit
extra/stray is in no layer of cmake/layers.txt
left/a/src/a.cpp (left) includes high/top/include/top/top.hpp, of the higher layer high
top_program (high) links helper, of a tests-and-tools kit"
for planted in "$root/out/planted" "$work/p"; do
  build "$planted" -DPLANT=ON
  if in_desktop_locale bash "$here/check_layers.sh" "$root" "$planted" "$ninja" 2>"$planted.out"; then
    echo "FAIL: the check passes the planted faults (build folder $planted)" >&2
    exit 1
  fi
  echo "build folder $planted:"
  cat "$planted.out"
  if [[ $(cat "$planted.out") != "$expected" ]]; then
    echo "FAIL: expected" >&2
    echo "$expected" >&2
    exit 1
  fi
done

# Configured but not built: Ninja's log holds no include, and neither check may pass on nothing.
configure "$work/unbuilt"
for check in check_layers.sh check_private_includes.sh; do
  if bash "$here/$check" "$root" "$work/unbuilt" "$ninja" 2>"$work/unbuilt.out"; then
    echo "FAIL: $check passes a build whose dependency log holds no include" >&2
    exit 1
  fi
  if ! grep -q "no includes read from the build's dependency log" "$work/unbuilt.out"; then
    echo "FAIL: $check does not say that it read no include:" >&2
    cat "$work/unbuilt.out" >&2
    exit 1
  fi
done
echo "PASS"
