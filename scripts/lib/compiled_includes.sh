# compiled_includes ROOT BUILD NINJA: for every object of the build, the headers it was compiled with
# (Ninja's dependency log), as lines "<source><TAB><header>", both relative to ROOT. Files outside the
# source tree or inside a build folder are left out (a source there is ""). Fails when the build has no objects. Sourced by
# the layout checks.
compiled_includes() {
  local root=$1 build=$2 ninja=$3
  local -a objects
  mapfile -t objects < <("$ninja" -C "$build" -t targets all | sed -n 's/^\(.*\.o\): .*/\1/p')
  if ((${#objects[@]} == 0)); then
    echo "no objects in $build" >&2
    return 1
  fi
  "$ninja" -C "$build" -t deps "${objects[@]}" | awk -v root="$root" -v build="$build" '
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
      if (index(path, root "/") != 1) return ""
      path = substr(path, length(root) + 2)
      if (path ~ /^build\// || index("/" path, substr(build, length(root) + 1) "/") == 1) return ""
      return path
    }
    /^[^ \t]/ { valid = ($0 ~ /#deps/); first = 1; next }
    valid {
      path = $0; sub(/^[ \t]+/, "", path)
      if (first) { first = 0; source = in_tree(path); next }
      header = in_tree(path)
      if (header != "" && !seen[source SUBSEP header]++) print source "\t" header
    }
  '
}
