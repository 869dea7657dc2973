#!/bin/bash
# Long runs under Xvfb: random endings of the program from outside (the
# window closed, SIGTERM or SIGINT) at every kind of wait, each checked for
# a prompt exit with status 0 and a results file that lost nothing; then
# processing passes of random data in one run, a copy after each, every
# report checked, with the peak memory watched; one pass of the largest
# count through the results, a copy and the viewer; hang-ups (SIGHUP) at
# random moments of obrobka --report on the largest count, each leaving
# Obrob.txt whole or absent; then the program's CPU use while it waits at
# the main menu. Between them, two instances copy at once into one folder
# on a small file system (a tmpfs of 8 MiB) that a filler keeps at the edge
# of full: every report shown as copied must be in Obrob.txt, whole, and
# nothing else. Mounting it needs root or user namespaces; without either
# that run is left out, and says so.
#   scripts/soak.sh BUILD_DIR
# SOAK_ENDINGS (default 200) sets the number of endings, SOAK_PASSES
# (default 1000) the number of passes, SOAK_HANGUPS (default 300) the
# hang-ups, SOAK_FILL_ROUNDS (default 60) the copies of each instance on
# the small file system, SOAK_SEED the seed (default: a new one, printed, so
# that a failing run can be repeated). SOAK_SAN_BUILD names a build made
# with -DOBROBKA_SANITIZE=ON: the passes and the largest pass run again with
# its program, whose exit runs LeakSanitizer.
set -euo pipefail
build=${1:-build}
endings=${SOAK_ENDINGS:-200}
passes=${SOAK_PASSES:-1000}
seed=${SOAK_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
tool="$build/tests/e2e/obrobka_soak"
if [ ! -x "$tool" ]; then
  echo "soak: $tool is missing; build the tests first (make test-build)" >&2
  exit 1
fi
status=0
step() {
  "$@" || { status=1; echo "soak: FAILED: ${*#"$tool" }" >&2; }
}
step "$tool" endings "$endings" "$seed"
step "$tool" passes "$passes" "$seed"
step "$tool" largest "$seed"
step "$tool" hangups "${SOAK_HANGUPS:-300}" "$seed"
fill_rounds=${SOAK_FILL_ROUNDS:-60}
fill_dir=$(mktemp -d)
if mount -t tmpfs -o size=8m obrobka-soak "$fill_dir" 2>/dev/null; then
  step "$tool" fill "$fill_dir" "$fill_rounds" "$seed"
  umount "$fill_dir"
elif unshare -rm true 2>/dev/null; then
  step unshare -rm sh -c 'mount -t tmpfs -o size=8m obrobka-soak "$1" && exec "$2" fill "$1" "$3" "$4"' \
    sh "$fill_dir" "$tool" "$fill_rounds" "$seed"
else
  echo "soak: no small file system to fill (a tmpfs mount needs root or user namespaces): the filling run is left out"
fi
rmdir "$fill_dir"
if [ -n "${SOAK_SAN_BUILD:-}" ]; then
  if [ ! -x "$SOAK_SAN_BUILD/obrobka" ]; then
    echo "soak: $SOAK_SAN_BUILD/obrobka is missing" >&2
    exit 1
  fi
  san=$(realpath "$SOAK_SAN_BUILD")
  export OBROBKA_E2E_PROGRAM="$san/obrobka" OBROBKA_E2E_SHIPPED_DIR="$san/shipped"
  step "$tool" passes "$passes" "$seed"
  step "$tool" largest "$seed"
  unset OBROBKA_E2E_PROGRAM OBROBKA_E2E_SHIPPED_DIR
fi
step "$tool" idle 10
exit $status
