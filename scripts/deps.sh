#!/bin/bash
# Installs the Debian packages that a target of the Makefile needs, and
# nothing more. As root it installs the missing ones (a line per step, the
# full apt output in a log shown only on failure); otherwise it prints the one
# command that installs them and stops with status 1.
#
#   scripts/deps.sh TARGET...      TARGET: build, test, fuzz, perf, deb, web, format, tidy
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
)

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
[ $# -gt 0 ] || set -- build
for target in "$@"; do add_target "$target"; done

# ---- What is missing -----------------------------------------------------------
# (A here-string, not a process substitution: a bare chroot may lack /dev/fd.)
declare -A installed=()
statuses=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
while read -r name status; do
  if [ "$status" = installed ]; then installed[${name%%:*}]=1; fi
done <<<"$statuses"
# npm from elsewhere (a Node.js of its own, whose package conflicts with
# Debian's npm) serves as well as Debian's.
if command -v npm >/dev/null 2>&1; then installed[npm]=1; fi
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]+x}" ]; then missing+=("$p"); fi
done
[ ${#missing[@]} -gt 0 ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "as root: apt-get install --no-install-recommends ${missing[*]}" >&2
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
step "updating the package lists" apt-get "${quiet[@]}" update
step "installing ${#missing[@]} packages for $*: ${missing[*]}" \
  apt-get "${quiet[@]}" install -y --no-install-recommends "${missing[@]}"
rm -f "$log"
