#!/bin/bash
# Long runs under Xvfb: random endings of the program from outside (the
# window closed, SIGTERM or SIGINT) at every kind of wait, each checked for
# a prompt exit with status 0 and a results file that lost nothing; then
# the program's CPU use while it waits at the main menu.
#   scripts/soak.sh BUILD_DIR
# SOAK_ENDINGS (default 200) sets the number of endings, SOAK_SEED the seed
# (default: a new one, printed, so that a failing run can be repeated).
set -euo pipefail
build=${1:-build}
endings=${SOAK_ENDINGS:-200}
seed=${SOAK_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
tool="$build/tests/e2e/obrobka_soak"
if [ ! -x "$tool" ]; then
  echo "soak: $tool is missing; build first (make build)" >&2
  exit 1
fi
"$tool" endings "$endings" "$seed"
"$tool" idle 10
