#!/bin/bash
# lintian's verdict on a Debian package, in words: the tags lintian finds,
# the info tags among them, each with its explanation, then one line that
# names the package and says "lintian: no tags", or how many tags of each
# kind it found. The status is lintian's: 0, 1 when it could not run, 2 when
# it found an error or a warning (info tags alone fail nothing).
#
#   scripts/lintian_verdict.sh PACKAGE.deb
set -uo pipefail

package=$1
errors=$(mktemp /tmp/obrobka-lintian.XXXXXX)
trap 'rm -f "$errors"' EXIT
output=$(lintian --info --display-info --fail-on error,warning "$package" 2>"$errors")
status=$?
# lintian's word on being run as root is no verdict on the package.
grep -v 'running with root privileges is not recommended' "$errors" >&2
[ -z "$output" ] || printf '%s\n' "$output"

declare -A one=([E]=error [W]=warning [I]=info [P]=pedantic [X]=experimental [O]=overridden)
declare -A many=([E]=errors [W]=warnings [I]=info [P]=pedantic [X]=experimental [O]=overridden)
count=0
words=()
for kind in E W I P X O; do
  n=$(grep -c "^$kind: " <<<"$output")
  [ "$n" -gt 0 ] || continue
  count=$((count + n))
  if [ "$n" -eq 1 ]; then words+=("1 ${one[$kind]}"); else words+=("$n ${many[$kind]}"); fi
done
if [ "$status" -eq 1 ] || [ "$status" -gt 2 ] || { [ "$status" -ne 0 ] && [ "$count" -eq 0 ]; }; then
  echo "$package: lintian could not check it (status $status)"
elif [ "$count" -eq 0 ]; then
  echo "$package: lintian: no tags"
else
  list=$(printf '%s, ' "${words[@]}")
  echo "$package: lintian: $count $([ "$count" -eq 1 ] && echo tag || echo tags) (${list%, })"
fi
exit "$status"
