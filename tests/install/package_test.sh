#!/bin/bash
# The Debian package as a user with a group of their own builds it: under
# umask 0002, each directory of the package 0755, each program 0755 and
# each other file 0644, all root's, every library its programs load among
# its dependencies, and lintian finds nothing in it.
#
#   tests/install/package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(realpath "$1")
source=$(realpath "$2")
tmp=$(mktemp -d /tmp/obrobka-package.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

umask 0002
(cd "$build" && cpack --config CPackConfig.cmake -B "$tmp" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; exit 1; }
shopt -s nullglob
packages=("$tmp"/obrobka_*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "FAIL: cpack made ${#packages[@]} packages" >&2; cat "$tmp/cpack.log" >&2; exit 1; }
deb=${packages[0]}

# The modes and owners of the package's tree, and of its control files.
while read -r mode owner _ _ _ path _; do
  case "$path" in
    */) expected=drwxr-xr-x ;;
    ./usr/bin/* | ./usr/libexec/obrobka/obrobka-window) expected=-rwxr-xr-x ;;
    *) expected=-rw-r--r-- ;;
  esac
  [ "$mode" = "$expected" ] || fail "$path has mode $mode, not $expected"
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - && dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | grep -v ' \./$')
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/obrobka.desktop | grep -qx 'Exec="/usr/bin/obrobka-launcher"' ||
  fail "the desktop entry does not start /usr/bin/obrobka-launcher"

# The package declares every library its two programs load: the package
# that holds each library a program needs is among its dependencies.
depends=" $(dpkg-deb -f "$deb" Depends | tr -s ',|' '  ' | sed 's/([^)]*)//g') "
mkdir "$tmp/tree"
dpkg-deb -x "$deb" "$tmp/tree"
for program in "$tmp/tree/usr/bin/obrobka" "$tmp/tree/usr/libexec/obrobka/obrobka-window"; do
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$program" | awk -v l="$library" '$1 == l { print $3 } $1 ~ "^/" && index($1, "/" l) == length($1) - length(l) { print $1 }' | head -n 1)
    holder=
    for candidate in "$path" "/usr$path" "${path#/usr}"; do
      # (Debian 13 answers first with the diversions its merged /usr made.)
      holder=$(dpkg -S "$candidate" 2>/dev/null | grep -v '^diversion ' | head -n 1 | cut -d: -f1) && [ -n "$holder" ] && break
    done
    if [ -z "$holder" ]; then
      fail "${program#"$tmp/tree"} needs $library, which no installed package holds"
    elif ! grep -q " $holder " <<<"$depends"; then
      fail "${program#"$tmp/tree"} needs $library of $holder, not among the dependencies:$depends"
    fi
  done
done

# lintian's verdict, as make deb gives it: its last line.
verdict=$("$source/scripts/lintian_verdict.sh" "$deb" 2>&1) || true
[ "$(tail -n 1 <<<"$verdict")" = "$deb: lintian: no tags" ] || fail "lintian: $verdict"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "the package built under umask 0002: every check passed"
