#!/usr/bin/env bash
# check_layers.sh SOURCE_DIR BUILD_DIR [NINJA]: fails when a library, or its tests, benchmarks, demos or
# tools, includes or links a library of a higher layer (or of a group beside its own) in the layer
# table SOURCE_DIR/cmake/layers.txt. Run by CTest as the test layers_point_down after a build with
# Ninja.
#
# Two looks, judged by one rule:
# - Includes: every object of the build, from Ninja's dependency log, with the headers it was compiled
#   with however they were reached. The source's folder includes the header's folder.
# - Links: BUILD_DIR/layer_links.txt, every link between the build's own targets as CMake wrote it
#   (cmake/layers.cmake). The target's folder links the linked target's folder.
# A file under a library's src/ or include/ is the library's own code; a file anywhere else in its
# folder (tests/, bench/, demo/, fuzz/, tools/) is a tool, which may also use the "tools" level.
# A check that read no include or no link fails: it must never pass by checking nothing.
set -euo pipefail
# The failures are sorted, and compared by the tests, byte by byte whatever the caller's locale.
export LC_ALL=C
root=$(realpath "$1")
build=$(realpath "$2")
ninja=${3:-ninja}
table=$root/cmake/layers.txt
links=$build/layer_links.txt
for file in "$table" "$links"; do
  if [[ ! -f $file ]]; then
    echo "check_layers: $file is missing" >&2
    exit 1
  fi
done

source "$(dirname "$0")/lib/compiled_includes.sh"
includes=$(compiled_includes "$root" "$build" "$ninja") || { echo "check_layers: the build's includes are unknown" >&2; exit 1; }

# One line per use: "<kind> <user folder> <user role> <what uses> <used folder> <what is used>".
uses=$(
  awk -F '\t' '
    $1 != "" {
      split($1, s, "/"); split($2, h, "/")
      print "includes", s[1] "/" s[2], ((s[3] == "src" || s[3] == "include") ? "library" : "tool"), $1, h[1] "/" h[2], $2
    }
  ' <<<"$includes"
  awk '{ print "links", $1, $2, $3, $4, $5 }' "$links"
)

include_count=$(grep -c '^includes ' <<<"$uses" || true)
link_count=$(grep -c '^links ' <<<"$uses" || true)
if ((include_count == 0)); then
  echo "check_layers: no includes read from the build's dependency log" >&2
  exit 1
fi
if ((link_count == 0)); then
  echo "check_layers: no links read from $links" >&2
  exit 1
fi

failures=$(awk '
  FNR == NR {
    if ($0 ~ /^[ \t]*(#|$)/) next
    for (i = 3; i <= NF; i++) { level[$i] = $1; group[$i] = $2 }
    next
  }
  {
    kind = $1; user = $2; role = $3; what = $4; used = $5; item = $6
    if (user == used || seen[kind SUBSEP what SUBSEP item]++) next
    # Folders outside the subsystems (the tree root, build helpers) are not libraries.
    if (split(user, u, "/") < 2 || u[2] == "" || split(used, v, "/") < 2 || v[2] == "") next
    if (!(user in level)) { missing[user] = 1; next }
    if (!(used in level)) { missing[used] = 1; next }
    if (level[user] == "tools") next
    if (level[used] == "tools") {
      if (role == "tool") next
      why = "a tests-and-tools kit"
    } else if (level[used] + 0 > level[user] + 0) {
      why = "the higher layer " group[used]
    } else if (level[used] == level[user] && group[used] != group[user]) {
      why = "the group " group[used] " beside it"
    } else next
    print what " (" group[user] ") " kind " " item ", of " why
  }
  END { for (folder in missing) print folder " is in no layer of cmake/layers.txt" }
' "$table" - <<<"$uses" | sort)

if [[ -n $failures ]]; then
  echo "Nothing lower includes or links anything higher (cmake/layers.txt):" >&2
  echo "$failures" >&2
  exit 1
fi
echo "checked $include_count includes and $link_count links against cmake/layers.txt: every one points down"
