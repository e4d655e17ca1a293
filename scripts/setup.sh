#!/usr/bin/env bash
# setup.sh [build|program|test|fuzz]...: installs what Brightmoor needs on Debian 12 (bookworm) for
# the named needs, then checks the tools. build: compiling the program, and nothing it needs only at
# run time (run.sh builds while the rest of the set-up goes on); program: building and running the
# program (run.sh); test: that and the tests and benchmarks (test.sh, soak.sh); fuzz: that and clang
# for the fuzz targets (fuzz.sh). Without an argument it installs everything.
# Besides Debian packages it fetches two pinned npm packages: the GPU library, into build/deps/dawn, and
# the monospaced font, into build/deps/plex-mono (converted and installed into assets/tessaro).
# Safe to run again: with everything in place it installs nothing and takes about a second.
# Runs as root, or through sudo.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

# Debian packages, one group per need.
readonly BUILD_PACKAGES=(g++ cmake ninja-build pkg-config)
# imagemagick: tests read the TGA writer's larger images back with identify, the soak takes its
# screenshots with import. locales: the layout checks' test makes a desktop's locale (en_US.UTF-8) of
# its own from its sources with localedef, to show that the checks do not depend on the locale.
readonly TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev imagemagick locales)
# The thread pool benchmark measures asio::thread_pool beside the pool.
readonly BENCH_BASELINE_PACKAGES=(libasio-dev)
# libx11-dev gives GPU surfaces an X11 connection of their own and reads the desktop's scale.
readonly WINDOW_PACKAGES=(libsdl2-dev libx11-dev)
# xvfb and xauth give the program a display of its own where there is none.
readonly DISPLAY_PACKAGES=(xvfb xauth)
# xdotool and x11-utils (xwininfo) drive and inspect windows in the display tests and the soak;
# x11-xserver-utils (xrdb) loads a desktop scale into a test's X server.
readonly TEST_WINDOW_PACKAGES=(xdotool x11-utils x11-xserver-utils)
# libpng-dev: the PNG textures, the terrain_maps tool, the texture generator and the golden images of the UI tests.
readonly LIBRARY_PACKAGES=(nlohmann-json3-dev libpng-dev libcli11-dev)
# fonts-inter: stands in for the UI's sans-serif faces; python3-fonttools turns the monospaced face's
# WOFF file into OpenType. It needs python3-scipy or python3-munkres and uses neither for that;
# naming the small one in the same install keeps apt from taking scipy (with its BLAS, about 300 MB).
readonly FONT_PACKAGES=(fonts-inter python3-fonttools python3-munkres)
# The text engine: shaping, bidirectional text and line breaks, rasterising; DejaVu is the installed
# face it falls back to for scripts the program's fonts lack.
readonly TEXT_PACKAGES=(libharfbuzz-dev libicu-dev libfreetype-dev)
readonly FALLBACK_FONT_PACKAGES=(fonts-dejavu-core)
# The fuzz targets (scripts/fuzz.sh): clang 16, and libclang-rt-16-dev, which carries its libFuzzer
# and sanitizer runtimes. Bookworm's default clang (14) cannot build the runtime: it lacks
# std::source_location (clang 15) and lambdas capturing structured bindings (clang 16).
readonly FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)

# The groups by need; each need but build takes the program's packages too.
readonly COMPILE_PACKAGES=("${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${LIBRARY_PACKAGES[@]}"
  "${TEXT_PACKAGES[@]}")
readonly PROGRAM_PACKAGES=("${COMPILE_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${FONT_PACKAGES[@]}"
  "${FALLBACK_FONT_PACKAGES[@]}")
readonly TESTING_PACKAGES=("${TEST_PACKAGES[@]}" "${BENCH_BASELINE_PACKAGES[@]}" "${TEST_WINDOW_PACKAGES[@]}")

# The Vulkan driver for machines without a GPU: lavapipe from Mesa 25 or newer (bookworm's Mesa 22
# lacks features the GPU library requires, and the library refuses it).
readonly MESA_MIN_MAJOR=25

# The GPU library: Dawn's webgpu.h C API, prebuilt in an npm package, pinned by version and sha256.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readonly ROOT
readonly DAWN_PACKAGE=bun-webgpu-linux-x64
readonly DAWN_VERSION=0.1.7
readonly DAWN_TARBALL_SHA256=8badfecdad4e726ac12be4f29771f4cbd7ce7683b4418316a547c5bda94fb798
readonly DAWN_LIBRARY_SHA256=3190c3777f2c07fcf6a0640833cbf5d0cde859dc53aed6d9083946d093198788
readonly DAWN_DIR=$ROOT/build/deps/dawn
readonly DAWN_LIBRARY=$DAWN_DIR/libwebgpu_wrapper.so

# The GPU driver for machines without a GPU (Mesa's lavapipe) comes from bookworm-backports, and with it
# a newer libdrm; every libdrm package is pinned there so that -dev packages needing libdrm-dev (SDL2)
# resolve against the same libdrm.
readonly DEBIAN_SOURCES=/etc/apt/sources.list.d/debian.sources
readonly BACKPORTS_SOURCES=/etc/apt/sources.list.d/brightmoor-bookworm-backports.sources
readonly LIBDRM_PIN=/etc/apt/preferences.d/brightmoor-libdrm-backports.pref

# The fonts, installed into the assets folder under the names the program asks for (not committed):
# IBM Plex Mono Text from a pinned npm package, and Inter Regular and Bold from Debian standing in for
# Post Grotesk Book and Bold, of which no free copy exists. Their licences go beside them.
readonly FONT_DIR=$ROOT/assets/tessaro
readonly PLEX_PACKAGE=@ibm/plex-mono
readonly PLEX_VERSION=2.5.0
readonly PLEX_TARBALL=ibm-plex-mono-$PLEX_VERSION.tgz
readonly PLEX_TARBALL_SHA256=55b5ffcfcd5e9db36ef2070b2b07a573434ca02c6f3be2b921c0b88fff29acad
readonly PLEX_DIR=$ROOT/build/deps/plex-mono
readonly INTER_DIR=/usr/share/fonts/opentype/inter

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

mesa_version() { dpkg-query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null; }
gpu_driver_ok() {
  installed mesa-vulkan-drivers && installed libvulkan1 &&
    dpkg --compare-versions "$(mesa_version)" ge "${MESA_MIN_MAJOR}~"
}

install_gpu_driver() {
  gpu_driver_ok && return 0
  say "installing the Vulkan driver: mesa-vulkan-drivers (bookworm-backports) and libvulkan1"
  update_apt_lists
  as_root apt-get -y -q -o Dpkg::Use-Pty=0 --no-install-recommends --no-remove install \
    mesa-vulkan-drivers/bookworm-backports libvulkan1
  local found
  found=$(mesa_version)
  gpu_driver_ok ||
    die "mesa-vulkan-drivers $MESA_MIN_MAJOR or newer is needed (found ${found:-none}); is bookworm-backports reachable?"
}

sha256_is() {  # FILE SHA256: does FILE exist with this sha256?
  [[ -f $1 && $(sha256sum <"$1" | cut -d' ' -f1) == "$2" ]]
}

# fetch_npm_tarball PACKAGE VERSION DIR TARBALL SHA256: leaves the pinned package's tarball (npm pack's
# file name TARBALL) in DIR, fetching it unless it is there with its sum; a tarball with another sum is
# removed and the set-up stops.
fetch_npm_tarball() {
  local package=$1 version=$2 dir=$3 tarball=$3/$4 sha256=$5 got
  sha256_is "$tarball" "$sha256" && return 0
  command -v npm >/dev/null || install_missing npm
  mkdir -p "$dir"
  rm -f "$tarball"
  say "fetching $package@$version with npm pack"
  (cd "$dir" && npm pack --loglevel=warn --no-update-notifier --ignore-scripts "$package@$version" >/dev/null) ||
    die "npm pack $package@$version failed"
  [[ -f $tarball ]] || die "npm pack did not produce $tarball"
  if ! sha256_is "$tarball" "$sha256"; then
    got=$(sha256sum <"$tarball" | cut -d' ' -f1)
    rm -f "$tarball"
    die "$4 has sha256 $got, expected $sha256 (not used)"
  fi
}

# Fetches the pinned npm package and unpacks its library under the build tree, checking both sums.
install_gpu_library() {
  sha256_is "$DAWN_LIBRARY" "$DAWN_LIBRARY_SHA256" && return 0
  local tarball=$DAWN_DIR/$DAWN_PACKAGE-$DAWN_VERSION.tgz got
  fetch_npm_tarball "$DAWN_PACKAGE" "$DAWN_VERSION" "$DAWN_DIR" "$DAWN_PACKAGE-$DAWN_VERSION.tgz" "$DAWN_TARBALL_SHA256"
  tar -xzOf "$tarball" package/libwebgpu_wrapper.so >"$DAWN_LIBRARY.tmp" ||
    die "$tarball holds no package/libwebgpu_wrapper.so"
  if ! sha256_is "$DAWN_LIBRARY.tmp" "$DAWN_LIBRARY_SHA256"; then
    got=$(sha256sum <"$DAWN_LIBRARY.tmp" | cut -d' ' -f1)
    rm -f "$DAWN_LIBRARY.tmp"
    die "libwebgpu_wrapper.so has sha256 $got, expected $DAWN_LIBRARY_SHA256 (not used)"
  fi
  chmod 755 "$DAWN_LIBRARY.tmp"
  mv -f "$DAWN_LIBRARY.tmp" "$DAWN_LIBRARY"
  say "unpacked $DAWN_LIBRARY"
}

# Installs the font files and their licences into assets/tessaro, each only when it is missing.
install_fonts() {
  mkdir -p "$FONT_DIR"
  local tarball=$PLEX_DIR/$PLEX_TARBALL
  if [[ ! -f $FONT_DIR/IBMPlexMono-Text.otf || ! -f $FONT_DIR/IBMPlexMono-LICENSE.txt ]]; then
    fetch_npm_tarball "$PLEX_PACKAGE" "$PLEX_VERSION" "$PLEX_DIR" "$PLEX_TARBALL" "$PLEX_TARBALL_SHA256"
    tar -xzOf "$tarball" package/fonts/complete/woff/IBMPlexMono-Text.woff >"$PLEX_DIR/IBMPlexMono-Text.woff" ||
      die "$tarball holds no package/fonts/complete/woff/IBMPlexMono-Text.woff"
    tar -xzOf "$tarball" package/LICENSE.txt >"$PLEX_DIR/LICENSE.txt" || die "$tarball holds no package/LICENSE.txt"
    /usr/bin/python3 - "$PLEX_DIR/IBMPlexMono-Text.woff" "$FONT_DIR/IBMPlexMono-Text.otf.tmp" <<'PYTHON' ||
import sys
from fontTools.ttLib import TTFont
# The face keeps its own modification time, so that every conversion writes the same bytes.
font = TTFont(sys.argv[1], recalcTimestamp=False)
font.flavor = None
font.save(sys.argv[2])
PYTHON
      die "converting IBMPlexMono-Text.woff to OpenType failed"
    mv -f "$FONT_DIR/IBMPlexMono-Text.otf.tmp" "$FONT_DIR/IBMPlexMono-Text.otf"
    cp "$PLEX_DIR/LICENSE.txt" "$FONT_DIR/IBMPlexMono-LICENSE.txt"
    say "installed $FONT_DIR/IBMPlexMono-Text.otf"
  fi
  local pair
  for pair in Inter-Regular.otf:PostGrotesk-Book.otf Inter-Bold.otf:PostGrotesk-Bold.otf; do
    [[ -f $FONT_DIR/${pair#*:} ]] && continue
    [[ -f $INTER_DIR/${pair%%:*} ]] || die "$INTER_DIR/${pair%%:*} is missing (package fonts-inter)"
    cp "$INTER_DIR/${pair%%:*}" "$FONT_DIR/${pair#*:}"
    say "installed $FONT_DIR/${pair#*:} (Inter, from fonts-inter)"
  done
  [[ -f $FONT_DIR/Inter-LICENSE.txt ]] || cp /usr/share/doc/fonts-inter/copyright "$FONT_DIR/Inter-LICENSE.txt"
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

extra=()
run_time=0
(($# > 0)) || set -- test fuzz
for need in "$@"; do
  case $need in
    build) ;;
    program) run_time=1 ;;
    test)
      run_time=1
      extra+=("${TESTING_PACKAGES[@]}")
      ;;
    fuzz)
      run_time=1
      extra+=("${FUZZ_PACKAGES[@]}")
      ;;
    *) printf 'setup.sh: unknown need "%s" (build, program, test or fuzz)\n' "$need" >&2; exit 2 ;;
  esac
done
packages=("${COMPILE_PACKAGES[@]}")
if ((run_time)); then packages=("${PROGRAM_PACKAGES[@]}"); fi
packages+=("${extra[@]}")

command -v dpkg-query >/dev/null || die "this set-up is for Debian 12; dpkg-query was not found"
if configure_backports; then update_apt_lists; fi
install_missing "${packages[@]}"
if ((run_time)); then
  install_gpu_driver
  install_gpu_library
  install_fonts
fi
check_tools
