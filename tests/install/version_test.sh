#!/bin/bash
# The versions that builds get (cmake/version.cmake), in a history made
# here: each later commit's build sorts after every earlier one as dpkg
# orders versions (so apt upgrades), a merge after both its sides, a release
# (a new changelog entry) above the builds before it, a tree with changes
# not committed between its commit and the next, Debian 13's build after
# Debian 12's; a tree outside git, or a shallow clone, says so.
#
#   tests/install/version_test.sh CMAKE SOURCE_DIR
set -euo pipefail

cmake=$1
source=$(realpath "$2")
tmp=$(mktemp -d /tmp/obrobka-version.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

printf '%s\n' 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"' 'VERSION_ID="12"' 'VERSION_CODENAME=bookworm' 'ID=debian' >"$tmp/os12"
printf '%s\n' 'PRETTY_NAME="Debian GNU/Linux 13 (trixie)"' 'VERSION_ID="13"' 'VERSION_CODENAME=trixie' 'ID=debian' >"$tmp/os13"
version() { "$cmake" -DSOURCE_DIR="$1" -DOS_RELEASE="${2:-$tmp/os12}" -P "$source/cmake/version.cmake"; }
# Fails unless each version sorts after the one before it.
rising() {
  local before=$1 after
  shift
  for after in "$@"; do
    dpkg --compare-versions "$after" gt "$before" || fail "$after does not sort after $before"
    before=$after
  done
}

repo="$tmp/repo"
mkdir -p "$repo/desktop" "$repo/cmake"
cp "$source/cmake/version.cmake" "$repo/cmake/"
git() { command git -C "$repo" "$@"; }
git init -q -b main
git config user.name Tester
git config user.email tester@example.invalid
tick=0
commit() {
  tick=$((tick + 1))
  GIT_COMMITTER_DATE="2027-01-0${tick}T12:00:00Z" GIT_AUTHOR_DATE="2027-01-0${tick}T12:00:00Z" git commit -q "$@"
}
entry() {
  printf 'obrobka (%s) unstable; urgency=medium\n\n  * A release.\n\n -- Tester <tester@example.invalid>  Fri, 01 Jan 2027 00:00:00 +0000\n\n' "$1"
}
# The changelog's first commit holds a release made before it.
entry 1.0.0 >"$repo/desktop/changelog"
echo one >"$repo/file"
git add -A
commit -m "the changelog"
first=$(version "$repo")
[ "$first" = "1.0.0+git1.$(git rev-parse --short=7 HEAD)~deb12" ] || fail "the first commit builds as $first"
{ entry 1.0.1 && entry 1.0.0; } >"$repo/desktop/changelog"
commit -am "release 1.0.1"
released=$(version "$repo")
[ "$released" = "1.0.1~deb12" ] || fail "the release's own commit builds as $released"

echo two >"$repo/file"
commit -am two
second=$(version "$repo")
[ "$second" = "1.0.1+git3.$(git rev-parse --short=7 HEAD)~deb12" ] || fail "the commit after it builds as $second"
echo changed >"$repo/file"
changed=$(version "$repo")
[[ "$changed" == "1.0.1+git3.$(git rev-parse --short=7 HEAD).changed"[0-9]*"~deb12" ]] || fail "a changed tree builds as $changed"
# A mended entry (its text, not its version) makes no release.
sed -i 's/A release\./A release, mended./' "$repo/desktop/changelog"
commit -am three
third=$(version "$repo")
[[ "$third" == "1.0.1+git4."* ]] || fail "a mended entry builds as $third"
rising "$first" "$released" "$second" "$changed" "$third"
# Debian 13's build of a commit sorts after Debian 12's.
rising "$third" "$(version "$repo" "$tmp/os13")"

# A branch and main each go on, then meet: the merge sorts after both.
git checkout -q -b side
echo side >"$repo/side"
git add side
commit -m side
side=$(version "$repo")
git checkout -q main
echo four >"$repo/file"
commit -am four
four=$(version "$repo")
GIT_COMMITTER_DATE="2027-01-09T12:00:00Z" GIT_AUTHOR_DATE="2027-01-09T12:00:00Z" git merge -q --no-edit side
merged=$(version "$repo")
rising "$third" "$side" "$merged"
rising "$four" "$merged"

# The next release, and a build after it.
{ entry 1.1.0 && entry 1.0.1 && entry 1.0.0; } >"$repo/desktop/changelog"
commit -am "release 1.1.0"
release=$(version "$repo")
[ "$release" = "1.1.0~deb12" ] || fail "the second release's own commit builds as $release"
echo five >"$repo/file"
commit -am five
rising "$merged" "$release" "$(version "$repo")"

# Outside git: a copy of the tree, and a tree in a folder of another
# repository; a shallow clone.
mkdir "$tmp/copy"
cp -r "$repo/desktop" "$repo/cmake" "$tmp/copy/"
[ "$(version "$tmp/copy")" = "1.1.0+nogit~deb12" ] || fail "a copy outside git builds as $(version "$tmp/copy")"
mkdir -p "$repo/inner"
cp -r "$repo/desktop" "$repo/cmake" "$repo/inner/"
[ "$(version "$repo/inner")" = "1.1.0+nogit~deb12" ] || fail "a folder of another repository builds as $(version "$repo/inner")"
command git clone -q --depth 1 "file://$repo" "$tmp/shallow"
[ "$(version "$tmp/shallow")" = "1.1.0+shallow.$(git rev-parse --short=7 HEAD)~deb12" ] ||
  fail "a shallow clone builds as $(version "$tmp/shallow")"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "the versions of builds: every check passed"
