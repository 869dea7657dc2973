#!/bin/bash
# scripts/deps.sh as a user without root: the one line it prints to run as
# root starts with apt-get update; for another architecture (one that dpkg
# has not been given here) it adds that architecture first, and names each
# library as that architecture's package even where the build machine's is
# installed, beside the cross compiler.
#
#   tests/install/deps_test.sh SOURCE_DIR
set -euo pipefail

source=$(realpath "$1")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
as_user() { if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }

arch=s390x
if dpkg --print-foreign-architectures | grep -qx "$arch"; then
  echo "deps.sh: left out, as dpkg here has $arch already"
  exit 0
fi
# The build machine's SDL is installed: the build target needs it.
dpkg-query -W -f='${db:Status-Status}' "libsdl2-dev:$(dpkg --print-architecture)" | grep -qx installed ||
  { echo "FAIL: libsdl2-dev is not installed here" >&2; exit 1; }
status=0
line=$(as_user bash "$source/scripts/deps.sh" --arch "$arch" build 2>&1) || status=$?
[ "$status" = 1 ] || fail "status $status"
[[ "$line" == "as root: dpkg --add-architecture $arch && apt-get update && apt-get install --no-install-recommends "* ]] ||
  fail "the line: $line"
for package in "libsdl2-dev:$arch" "libpng-dev:$arch" "zlib1g-dev:$arch" "crossbuild-essential-$arch"; do
  [[ " $line " == *" $package "* ]] || fail "$package is not named: $line"
done
# Nothing of the build machine's is named: it is all there.
[[ " $line " != *" libsdl2-dev "* ]] || fail "the build machine's libsdl2-dev is named: $line"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "deps.sh for another architecture: every check passed"
