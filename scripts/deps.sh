#!/bin/bash
# Installs the Debian packages that a target of the Makefile needs, and
# nothing more. As root it installs the missing ones (a line per step, the
# full apt output in a log shown only on failure); otherwise it prints the one
# command that installs them and stops with status 1.
#
#   scripts/deps.sh [--arch ARCH] TARGET...
#                                  TARGET: build, test, fuzz, perf, deb, web, format, tidy, emulated
#
#   build  the compiler, CMake, SDL2, libpng and the console fonts: enough to
#          build the program and run it (make build, make run)
#   test   build, web, deb and format, and GoogleTest (with its source, for the page's
#          tests), Google Benchmark, Xvfb with the X test libraries, a locale
#          compiler, desktop-file-utils, man-db, and chromium with
#          python3-websocket to drive it and its setuid sandbox (a normal
#          user's chromium needs it where user namespaces are not to be had,
#          as in a chroot or a container); the page's other engines:
#          firefox-esr (driven over WebDriver BiDi, with the same
#          python3-websocket) and webkit2gtk-driver (WebKitWebDriver, with
#          WebKitGTK's MiniBrowser from the library it depends on, under Xvfb)
#   fuzz   test, and clang with its sanitizer and libFuzzer runtimes
#   perf   test, and datamash, the peer that obrobka --report is timed beside
#   deb    build, and what makes and checks the Debian package
#   web    build, and emscripten with its acorn: the page (make web)
#   format npm, which installs the pinned clang-format (make format)
#   tidy   clang-tidy (make tidy)
#   emulated  deb, GoogleTest, Google Benchmark, the X libraries the command
#          line's tests link, a locale compiler, and qemu-user, which runs the
#          tests of a build for another architecture (make test ARCH=arm64)
#
# --arch ARCH (dpkg's name: arm64) is for a build for another architecture
# on this machine (make deb ARCH=arm64): the libraries that the program and
# its tests link come as ARCH's packages, beside the build machine's
# (multiarch: ARCH is added to dpkg when missing), with Debian's cross
# compiler for ARCH; the tools (CMake, the generators' libraries, lintian)
# are the build machine's. Each package is judged by its architecture:
# libsdl2-dev installed for amd64 is not libsdl2-dev:arm64.
#
# The names are those of Debian 13; where an older release names a package
# otherwise, its line below gives the name there.
set -euo pipefail

# ---- What each target needs ------------------------------------------------
# A target's list may start with the targets it builds on. To add a target,
# give it a line here and a word in the usage above.
declare -A needs=(
  [build]="cmake g++ make pkgconf libsdl2-dev libpng-dev zlib1g-dev console-setup-linux"
  [test]="build web deb format libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth xclip libx11-dev libxtst-dev
          locales desktop-file-utils man-db chromium chromium-sandbox python3-websocket firefox-esr webkit2gtk-driver"
  [fuzz]="test clang libclang-rt-dev"
  [perf]="test datamash"
  [deb]="build dpkg-dev file lintian"
  [web]="build emscripten node-acorn"
  [format]="npm"
  [tidy]="clang-tidy"
  [emulated]="deb libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev locales qemu-user"
)
# The libraries that the program and its tests link: a build for another
# architecture needs them as that architecture's packages.
libraries=" libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev "

# ---- Names by release --------------------------------------------------------
# The release as the os-release file names it; a release newer than the ones
# named here takes the names above.
release=unknown
if [ -r /etc/os-release ]; then
  release=$(. /etc/os-release && echo "${ID:-}-${VERSION_ID:-${VERSION_CODENAME:-}}")
fi
rename() {
  case "$release:$1" in
    # Debian 13 has pkg-config only as a transitional package for pkgconf.
    debian-12:pkgconf) echo pkg-config ;;
    *) echo "$1" ;;
  esac
}

# ---- The list for the asked-for targets --------------------------------------
declare -A seen=()
packages=()
add_target() {
  local word
  if [ -z "${needs[$1]+x}" ]; then
    echo "deps: unknown target '$1' (known: ${!needs[*]})" >&2
    exit 2
  fi
  for word in ${needs[$1]}; do
    if [ -n "${needs[$word]+x}" ]; then
      add_target "$word"
    elif [ -z "${seen[$word]+x}" ]; then
      seen[$word]=1
      packages+=("$(rename "$word")")
    fi
  done
}
native=$(dpkg --print-architecture)
arch=$native
if [ "${1:-}" = --arch ]; then
  arch=${2:?"deps: --arch needs an architecture (dpkg's name: arm64)"}
  shift 2
fi
[ $# -gt 0 ] || set -- build
for target in "$@"; do add_target "$target"; done

# ---- For another architecture ------------------------------------------------
# The build machine's own build makes the generators (and the program that
# an emulated build's reports are held against); the libraries come for
# both architectures, the cross compiler for the other one.
if [ "$arch" != "$native" ]; then
  words=("${packages[@]}")
  packages=()
  seen=()
  add_target build
  for word in "${words[@]}"; do
    if [[ "$libraries" == *" $word "* ]]; then word=$word:$arch; fi
    if [ -z "${seen[$word]+x}" ]; then
      seen[$word]=1
      packages+=("$word")
    fi
  done
  packages+=("crossbuild-essential-$arch")
fi

# ---- What is missing -----------------------------------------------------------
# Each installed package by its name and architecture: a name without one
# is the build machine's (or all architectures').
# (A here-string, not a process substitution: a bare chroot may lack /dev/fd.)
declare -A installed=()
statuses=$(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
while read -r name architecture status; do
  [ "$status" = installed ] || continue
  case "$architecture" in
    "$native" | all) installed[$name]=1 ;;
    *) installed[$name:$architecture]=1 ;;
  esac
done <<<"$statuses"
# npm from elsewhere (a Node.js of its own, whose package conflicts with
# Debian's npm) serves as well as Debian's.
if command -v npm >/dev/null 2>&1; then installed[npm]=1; fi
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]+x}" ]; then missing+=("$p"); fi
done
[ ${#missing[@]} -gt 0 ] || exit 0

# dpkg installs another architecture's packages only once it is added.
add_architecture=
if [ "$arch" != "$native" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  add_architecture=yes
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "as root: ${add_architecture:+dpkg --add-architecture $arch && }apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

# ---- Installing, a line per step -------------------------------------------------
log=$(mktemp /tmp/obrobka-deps.XXXXXX.log)
step() {
  local what=$1
  shift
  echo "deps: $what"
  if ! "$@" >>"$log" 2>&1; then
    echo "deps: failed: $*" >&2
    tail -n 30 "$log" >&2
    echo "deps: the whole output is in $log" >&2
    exit 1
  fi
}
export DEBIAN_FRONTEND=noninteractive
# Another apt run on the machine holds the lock for a while: wait for it.
quiet=(-q -o Dpkg::Use-Pty=0 -o APT::Color=0 -o DPkg::Lock::Timeout=600)
if [ -n "$add_architecture" ]; then step "adding the architecture $arch to dpkg" dpkg --add-architecture "$arch"; fi
step "updating the package lists" apt-get "${quiet[@]}" update
step "installing ${#missing[@]} packages for $*: ${missing[*]}" \
  apt-get "${quiet[@]}" install -y --no-install-recommends "${missing[@]}"
rm -f "$log"
