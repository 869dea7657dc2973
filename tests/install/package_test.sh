#!/bin/bash
# The Debian package and make install's copy, made under a builder's umask
# (0002 of a user with a group of their own, 0027, 0077): each directory
# 0755, each program 0755 and each other file 0644 either way, the
# package's all root's, folders that were there before an install kept as
# they were; every library its programs load among its dependencies; one
# version in its name, its control file, its changelog, its man page and
# the program's -V, naming the Debian release it is built on; lintian finds
# nothing in it. As root, the unpacked package works for another user.
#
#   [OBROBKA_LINTIAN_INFO=TAG|TAG...] tests/install/package_test.sh BUILD_DIR SOURCE_DIR UMASK [EMULATOR]
#
# EMULATOR runs the package's programs where they are built for another
# architecture (qemu-user); the run as another user is left out there, as
# the program starts its window's program, which the emulator cannot follow.
set -euo pipefail

build=$(realpath "$1")
source=$(realpath "$2")
mask=$3
emulator=${4:-}
tmp=$(mktemp -d /tmp/obrobka-package.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

umask "$mask"
(cd "$build" && cpack --config CPackConfig.cmake -B "$tmp" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; exit 1; }
shopt -s nullglob
packages=("$tmp"/obrobka_*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "FAIL: cpack made ${#packages[@]} packages" >&2; cat "$tmp/cpack.log" >&2; exit 1; }
deb=${packages[0]}

# The mode a file of the tree must have.
expected_mode() {
  case "$1" in
    */) echo drwxr-xr-x ;;
    */bin/* | */libexec/obrobka/obrobka-window) echo -rwxr-xr-x ;;
    *) echo -rw-r--r-- ;;
  esac
}

# The modes and owners of the package's tree, and of its control files.
while read -r mode owner _ _ _ path _; do
  expected=$(expected_mode "$path")
  [ "$mode" = "$expected" ] || fail "$path has mode $mode, not $expected"
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - && dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | grep -v ' \./$')
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/obrobka.desktop | grep -qx 'Exec="/usr/bin/obrobka-launcher" %f' ||
  fail "the desktop entry does not start /usr/bin/obrobka-launcher with the file it opens"

# One version everywhere, and the Debian release in it.
version=$(dpkg-deb -f "$deb" Version)
architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "obrobka_${version}_${architecture}.deb" ] || fail "the package is named $(basename "$deb")"
release=$(. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}")
case "$release:$version" in
  debian:?*:*"~deb${release#debian:}") ;;
  debian:?*:*) fail "version $version does not end with ~deb${release#debian:}" ;;
esac
mkdir "$tmp/tree"
dpkg-deb -x "$deb" "$tmp/tree"
zcat "$tmp/tree/usr/share/doc/obrobka/changelog.gz" >"$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's top entry is $(dpkg-parsechangelog -l "$tmp/changelog" -S Version), the package $version"
# shellcheck disable=SC2086 # the emulator's command, when there is one
program_version=$($emulator "$tmp/tree/usr/bin/obrobka" --version) || fail "obrobka --version failed"
[ "$program_version" = "obrobka $version" ] || fail "obrobka --version says '$program_version', the package $version"
zcat "$tmp/tree/usr/share/man/man1/obrobka.1.gz" | head -n 1 | grep -qF "\"obrobka $version\"" ||
  fail "the man page's title line does not name $version: $(zcat "$tmp/tree/usr/share/man/man1/obrobka.1.gz" | head -n 1)"

# The package declares every library its two programs load: the package
# that holds each library a program needs is among its dependencies. The
# libraries are looked for in the multiarch folders of the package's
# architecture (Debian 13 answers dpkg -S first with the diversions its
# merged /usr made).
depends=" $(dpkg-deb -f "$deb" Depends | tr -s ',|' '  ' | sed 's/([^)]*)//g') "
multiarch=$(dpkg-architecture -a"$architecture" -qDEB_HOST_MULTIARCH 2>/dev/null)
for program in "$tmp/tree/usr/bin/obrobka" "$tmp/tree/usr/libexec/obrobka/obrobka-window"; do
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    holder=
    for candidate in "/lib/$multiarch/$library" "/usr/lib/$multiarch/$library"; do
      [ -e "$candidate" ] || continue
      for known in "$candidate" "/usr${candidate#/usr}" "${candidate#/usr}"; do
        holder=$(dpkg -S "$known" 2>/dev/null | grep -v '^diversion ' | head -n 1 | cut -d: -f1) && [ -n "$holder" ] && break 2
      done
    done
    if [ -z "$holder" ]; then
      fail "${program#"$tmp/tree"} needs $library, which no installed package holds for $architecture"
    elif ! grep -q " $holder " <<<"$depends"; then
      fail "${program#"$tmp/tree"} needs $library of $holder, not among the dependencies:$depends"
    fi
  done
done

# lintian's verdict, as make deb gives it: no tags at all, or in a build
# made so on purpose (the sanitizers' Debug build, without
# _FORTIFY_SOURCE), only the info tags OBROBKA_LINTIAN_INFO names.
status=0
verdict=$("$source/scripts/lintian_verdict.sh" "$deb" 2>&1) || status=$?
unexpected=$(grep -E '^[A-Z]: obrobka: ' <<<"$verdict" | grep -vE "^I: obrobka: (${OBROBKA_LINTIAN_INFO:-none})( |$)" || true)
[ "$status" = 0 ] && [ -z "$unexpected" ] || fail "lintian: $verdict"
[ -n "${OBROBKA_LINTIAN_INFO:-}" ] || [ "$(tail -n 1 <<<"$verdict")" = "$deb: lintian: no tags" ] || fail "lintian: $verdict"

# make install's copy under the same umask, into a prefix one of whose
# folders is there already with a mode of its own, which it keeps; and into
# one that is made, with a parent.
prefix="$tmp/install/prefix"
mkdir -p "$prefix/share"
chmod 2775 "$prefix/share"
for into in "$prefix" "$tmp/install/new/prefix"; do
  cmake --install "$build" --prefix "$into" --strip >"$tmp/install.log" || { cat "$tmp/install.log" >&2; exit 1; }
done
[ "$(stat -c %a "$prefix/share")" = 2775 ] || fail "make install changed the mode of a folder it found: $(stat -c %a "$prefix/share")"
while read -r path; do
  [ "$path" != "$prefix/share" ] || continue
  if [ -d "$path" ]; then path=$path/; fi
  expected=$(expected_mode "$path")
  mode=$(stat -c %A "$path")
  [ "$mode" = "$expected" ] || fail "make install: ${path#"$tmp/"} has mode $mode, not $expected"
done < <(find "$prefix" "$tmp/install/new" -mindepth 1 && echo "$tmp/install/new")

# Another user starts the unpacked package: the launcher (which copies
# the shipped files into that user's folder and reports a data file), and
# the program, which starts its window's program (and, with no display,
# says so).
if [ -n "$emulator" ]; then
  echo "the run as another user: left out under $emulator"
elif [ "$(id -u)" -ne 0 ]; then
  echo "the run as another user: left out, as it needs root"
else
  chmod 0755 "$tmp" "$tmp/tree"
  mkdir "$tmp/other"
  chown nobody "$tmp/other"
  printf '1 2\n2 4\n3 5\n' >"$tmp/data.txt"
  chmod 0644 "$tmp/data.txt"
  as_other() { runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$tmp/other" "$@"; }
  report=$(cd "$tmp/other" && as_other "$tmp/tree/usr/bin/obrobka-launcher" --report "$tmp/data.txt" 2>&1) ||
    fail "another user's launcher failed: $report"
  grep -qxF "$tmp/data.txt: 3 pairs, r = 0.981980, strong direct correlation" <<<"$report" ||
    fail "another user's report: $report"
  cmp -s "$tmp/other/.local/share/obrobka/theory.txt" "$tmp/tree/usr/share/obrobka/theory.txt" ||
    fail "another user's launcher did not copy theory.txt"
  status=0
  window=$(cd "$tmp/other" && as_other "$tmp/tree/usr/bin/obrobka" </dev/null 2>&1) || status=$?
  [ "$status" = 1 ] && grep -q 'Graphics hardware not detected' <<<"$window" ||
    fail "another user's window did not start (status $status): $window"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "the package and make install under umask $mask: every check passed"
