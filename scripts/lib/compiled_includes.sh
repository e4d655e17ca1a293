# compiled_includes ROOT BUILD NINJA: for every object of the build, the headers it was compiled with
# (Ninja's dependency log), as lines "<source><TAB><header>", both relative to ROOT. Files outside the
# source tree, in the build folder (wherever it lies) or under the tree's build/ are left out (a source
# there is ""). Fails when the build has no objects, or when the log gives no include at all (a build
# not yet run, say), so that a check built on it never passes by checking nothing. Sourced by the
# layout checks. Paths are read as bytes (LC_ALL=C), whatever the caller's locale.
compiled_includes() {
  local root=$1 build=$2 ninja=$3
  local -a objects
  mapfile -t objects < <("$ninja" -C "$build" -t targets all | LC_ALL=C sed -n 's/^\(.*\.o\): .*/\1/p')
  if ((${#objects[@]} == 0)); then
    echo "no objects in $build" >&2
    return 1
  fi
  local includes
  includes=$("$ninja" -C "$build" -t deps "${objects[@]}" | LC_ALL=C awk -v root="$root" -v build="$build" '
    # The path with "." and ".." steps taken, relative to the source root; "" outside it or in a build.
    function in_tree(path,    parts, n, i, out, k) {
      if (path !~ /^\//) path = build "/" path
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        out[++k] = parts[i]
      }
      path = ""
      for (i = 1; i <= k; i++) path = path "/" out[i]
      # Whole steps only: a build folder /b/out is not a prefix of /b/output/x.
      if (index(path "/", build "/") == 1 || index(path, root "/") != 1) return ""
      path = substr(path, length(root) + 2)
      return path ~ /^build\// ? "" : path
    }
    /^[^ \t]/ { valid = ($0 ~ /#deps/); first = 1; next }
    valid {
      path = $0; sub(/^[ \t]+/, "", path)
      if (first) { first = 0; source = in_tree(path); next }
      header = in_tree(path)
      if (header != "" && !seen[source SUBSEP header]++) print source "\t" header
    }
  ')
  if [[ -z $includes ]]; then
    echo "no includes read from the build's dependency log ($build)" >&2
    return 1
  fi
  printf '%s\n' "$includes"
}
