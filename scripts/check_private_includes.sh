#!/usr/bin/env bash
# check_private_includes.sh SOURCE_DIR BUILD_DIR [NINJA]: fails when a library's private headers (the
# files under <subsystem>/<library>/src/) are seen from outside it. Run by CTest as the test
# private_headers_stay_inside after a build with Ninja.
#
# Two looks:
# - Every object of the build, from Ninja's dependency log: the headers it was compiled with, however
#   they were reached (an include folder, a relative path, a public header that includes a private
#   one). A library's own src/, tests/ and bench/ may use its private headers; nothing else may, not
#   even its demos.
# - Every public header (<library>/include/), by its text: an include that names a file of the
#   library's src/, which would break callers that include the header, even before one does.
set -euo pipefail
# Paths are sorted and matched byte by byte whatever the caller's locale.
export LC_ALL=C
root=$(realpath "$1")
build=$(realpath "$2")
ninja=${3:-ninja}

source "$(dirname "$0")/lib/compiled_includes.sh"
includes=$(compiled_includes "$root" "$build" "$ninja") || { echo "check_private_includes: the build's includes are unknown" >&2; exit 1; }
objects=$(cut -f1 <<<"$includes" | sort -u | wc -l)

failures=$(awk -F '\t' '
  {
    source = $1; header = $2
    if (header !~ /^[^\/]+\/[^\/]+\/src\//) next
    # <subsystem>/<library>/<part>/...: the library and the part of it the source belongs to.
    split(source, s, "/"); split(header, h, "/")
    if (h[1] "/" h[2] == s[1] "/" s[2] && (s[3] == "src" || s[3] == "tests" || s[3] == "bench")) next
    print source " includes " header
  }
' <<<"$includes")

# Public headers: quoted includes that name a file of their own library's src/, or a relative path
# into any library's src/. The first input is the list of files in the tree, the rest the headers.
files=$build/check_private_includes.files
public=$(cd "$root" && find . \( -path ./build -o -path ./.git \) -prune -o -type f -print | sed 's|^\./||' >"$files" &&
  awk '
    # The path with "." and ".." steps taken.
    function normal(path,    parts, n, i, out, k) {
      n = split(path, parts, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        out[++k] = parts[i]
      }
      path = out[1]
      for (i = 2; i <= k; i++) path = path "/" out[i]
      return path
    }
    FNR == NR { exists[$0] = 1; next }
    match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
      included = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", included); sub(/"$/, "", included)
      library = FILENAME; sub(/\/include\/.*/, "", library)
      directory = FILENAME; sub(/\/[^\/]*$/, "", directory)
      resolved = normal(directory "/" included)
      if ((exists[library "/src/" included] && !exists[library "/include/" included]) ||
          (resolved ~ /^[^\/]+\/[^\/]+\/src\// && exists[resolved]))
        print FILENAME " includes \"" included "\", a private header"
    }
  ' "$files" $(grep '^[^/]*/[^/]*/include/' "$files"))
if [[ -n $public ]]; then failures+=$'\n'"$public"; fi

failures=$(sed '/^$/d' <<<"$failures")
if [[ -n $failures ]]; then
  echo "A library includes only the include/ folders of other libraries, never their src/:" >&2
  echo "$failures" >&2
  exit 1
fi
echo "checked the headers of ${objects} sources: no private header is seen from outside its library"
