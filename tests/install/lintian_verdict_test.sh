#!/bin/bash
# lintian's verdict as make deb gives it, on two small packages made here:
# one whose only tags are info tags (shown, counted, and no failure), and
# one with a folder of mode 0700 (a warning: the verdict's line, then a
# status that fails make deb).
#
#   tests/install/lintian_verdict_test.sh SOURCE_DIR
set -euo pipefail

source=$(realpath "$1")
tmp=$(mktemp -d /tmp/obrobka-verdict.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A package of one data file, without the md5sums and with a one-line
# long description (two info tags); DIR_MODE for the data file's folder.
make_package() {
  local tree="$tmp/$1" doc="$tmp/$1/usr/share/doc/verdict-check"
  mkdir -p "$tree/DEBIAN" "$doc" "$tree/usr/share/verdict-check"
  printf '%s\n' "Package: verdict-check" "Version: 1.0" "Architecture: all" \
    "Maintainer: Nobody <nobody@example.invalid>" "Section: misc" "Priority: optional" \
    "Description: package with one data file, for the verdict's test" " It holds one file." >"$tree/DEBIAN/control"
  printf '%s\n' "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "Upstream-Name: verdict-check" "" "Files: *" "Copyright: none" "License: public-domain" " Nothing." >"$doc/copyright"
  printf 'verdict-check (1.0) unstable; urgency=medium\n\n  * A test.\n\n -- Nobody <nobody@example.invalid>  Thu, 31 Dec 2026 00:00:00 +0000\n' |
    gzip -9n >"$doc/changelog.gz"
  echo data >"$tree/usr/share/verdict-check/data"
  find "$tree" -type f -exec chmod 0644 {} +
  find "$tree" -type d -exec chmod 0755 {} +
  chmod "$2" "$tree/usr/share/verdict-check"
  dpkg-deb --root-owner-group -b "$tree" "$tmp/$1.deb" >/dev/null
}

# The verdict on a package: its status, a line it shows, and its last line.
check_verdict() {
  local name=$1 expected_status=$2 shown=$3 last=$4 status=0 verdict
  verdict=$("$source/scripts/lintian_verdict.sh" "$tmp/$name.deb" 2>&1) || status=$?
  [ "$status" = "$expected_status" ] || fail "$name: status $status, not $expected_status"
  grep -qE "$shown" <<<"$verdict" || fail "$name: no line $shown in: $verdict"
  tail -n 1 <<<"$verdict" | grep -qxE "$tmp/$name\.deb: lintian: $last" || fail "$name: $(tail -n 1 <<<"$verdict")"
}

make_package info 0755
check_verdict info 0 "^I: verdict-check: " "[0-9]+ tags? \([0-9]+ info\)"
make_package warning 0700
check_verdict warning 2 "^W: verdict-check: non-standard-dir-perm" "[0-9]+ tags \([0-9]+ warnings?, [0-9]+ info\)"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "lintian's verdict: every check passed"
