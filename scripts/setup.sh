#!/usr/bin/env bash
# Installs what Brightmoor needs to build and test on Debian 12 (bookworm), then checks the tools.
# Safe to run again: with everything in place it installs nothing and takes about a second.
# Runs as root, or through sudo.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

# Debian packages, one group per need.
readonly BUILD_PACKAGES=(g++ cmake ninja-build pkg-config)
readonly TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev)
readonly PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}")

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

installed() {  # PKG: installed?
  [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) == ii* ]]
}

install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  ((${#missing[@]} == 0)) && return 0
  say "installing: ${missing[*]}"
  # The package lists must be fresh: before an update, an install can "succeed" and install nothing.
  as_root apt-get -y -q -o Dpkg::Use-Pty=0 update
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
install_missing "${PACKAGES[@]}"
check_tools
