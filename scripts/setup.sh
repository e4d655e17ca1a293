#!/usr/bin/env bash
# Installs what Brightmoor needs to build and test on Debian 12 (bookworm), then checks the tools.
# Safe to run again: with everything in place it installs nothing and takes about a second.
# Runs as root, or through sudo.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

# Debian packages, one group per need.
readonly BUILD_PACKAGES=(g++ cmake ninja-build pkg-config)
readonly TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev)
# xdotool and x11-utils (xwininfo) drive and inspect windows in the display tests.
readonly WINDOW_PACKAGES=(libsdl2-dev xvfb xauth xdotool x11-utils)
readonly LIBRARY_PACKAGES=(nlohmann-json3-dev)
readonly PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${LIBRARY_PACKAGES[@]}")

# The GPU driver for machines without a GPU (Mesa's lavapipe) comes from bookworm-backports, and with it
# a newer libdrm; every libdrm package is pinned there so that -dev packages needing libdrm-dev (SDL2)
# resolve against the same libdrm.
readonly DEBIAN_SOURCES=/etc/apt/sources.list.d/debian.sources
readonly BACKPORTS_SOURCES=/etc/apt/sources.list.d/brightmoor-bookworm-backports.sources
readonly LIBDRM_PIN=/etc/apt/preferences.d/brightmoor-libdrm-backports.pref

readonly GXX_MIN_MAJOR=12
readonly CMAKE_MIN_VERSION=3.25

say() { printf '[setup] %s\n' "$*"; }
die() { printf '[setup] error: %s\n' "$*" >&2; exit 1; }

as_root() {
  if [[ $(id -u) == 0 ]]; then "$@"
  elif command -v sudo >/dev/null; then sudo -E "$@"
  else die "installing packages needs root or sudo: $*"
  fi
}

# write_if_changed FILE CONTENT: replaces FILE when its content differs; answers whether it did.
write_if_changed() {
  local file=$1 content=$2
  [[ -f $file && $(cat "$file") == "$content" ]] && return 1
  printf '%s\n' "$content" | as_root tee "$file.tmp" >/dev/null
  as_root chmod 644 "$file.tmp"
  as_root mv -f "$file.tmp" "$file"
  say "wrote $file"
}

# The first enabled deb822 stanza of debian.sources whose suites include bookworm, with the suites
# replaced by bookworm-backports (URIs, components and keyring kept).
backports_stanza() {
  awk '
    BEGIN { RS = ""; FS = "\n" }
    {
      has = 0; enabled = 1
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^[ \t]*#/) continue
        if (tolower($i) ~ /^suites:/) {
          n = split(substr($i, 8), s, /[ \t]+/)
          for (j = 1; j <= n; j++) if (s[j] == "bookworm") has = 1
        }
        if (tolower($i) ~ /^enabled:[ \t]*no/) enabled = 0
      }
      if (has && enabled) {
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^[ \t]*#/) continue
          if (tolower($i) ~ /^suites:/) print "Suites: bookworm-backports"; else print $i
        }
        exit
      }
    }' "$DEBIAN_SOURCES"
}

# Answers whether the apt configuration changed (the package lists then need an update).
configure_backports() {
  [[ -r $DEBIAN_SOURCES ]] || die "cannot read $DEBIAN_SOURCES (a deb822 entry for bookworm is needed)"
  local stanza changed=1
  stanza=$(backports_stanza)
  [[ -n $stanza ]] || die "$DEBIAN_SOURCES has no enabled entry for the bookworm suite"
  write_if_changed "$BACKPORTS_SOURCES" "# made by Brightmoor's scripts/setup.sh from the bookworm entry of $DEBIAN_SOURCES
$stanza" && changed=0
  write_if_changed "$LIBDRM_PIN" "# made by Brightmoor's scripts/setup.sh: libdrm as a whole from bookworm-backports
Package: libdrm*
Pin: release n=bookworm-backports
Pin-Priority: 500" && changed=0
  return $changed
}

installed() {  # PKG: installed?
  [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) == ii* ]]
}

apt_lists_fresh=0
update_apt_lists() {
  ((apt_lists_fresh)) && return 0
  as_root apt-get -y -q -o Dpkg::Use-Pty=0 update
  apt_lists_fresh=1
}

install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  ((${#missing[@]} == 0)) && return 0
  say "installing: ${missing[*]}"
  # The package lists must be fresh: before an update, an install can "succeed" and install nothing.
  update_apt_lists
  # --no-remove: fail loudly rather than silently remove a conflicting package.
  as_root apt-get -y -q -o Dpkg::Use-Pty=0 --no-install-recommends --no-remove install "${missing[@]}"
  for p in "${missing[@]}"; do installed "$p" || die "package $p did not install"; done
}

check_tools() {
  local gxx_major cmake_version
  gxx_major=$(g++ -dumpversion | cut -d. -f1)
  ((gxx_major >= GXX_MIN_MAJOR)) || die "g++ $GXX_MIN_MAJOR or newer is needed (found $(g++ -dumpversion))"
  cmake_version=$(cmake --version | awk 'NR == 1 { print $3 }')
  dpkg --compare-versions "$cmake_version" ge "$CMAKE_MIN_VERSION" ||
    die "CMake $CMAKE_MIN_VERSION or newer is needed (found $cmake_version)"
  command -v ninja >/dev/null || die "ninja is missing"
}

command -v dpkg-query >/dev/null || die "this set-up is for Debian 12; dpkg-query was not found"
if configure_backports; then update_apt_lists; fi
install_missing "${PACKAGES[@]}"
check_tools
