#!/bin/sh
# The program with no display to open and standard input no terminal: it
# writes the graphics failure to standard output, in UTF-8, and ends with
# status 1 without waiting for a key. Nothing comes before it on standard
# error: no display library's own line (Wayland's, without XDG_RUNTIME_DIR).
# Usage: no_display_test.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$program" </dev/null >out 2>err
status=$?

# "Ошибка открытия графики Graphics hardware not detected: No available video device"
printf '\320\236\321\210\320\270\320\261\320\272\320\260 \320\276\321\202\320\272\321\200\321\213\321\202\320\270\321\217 \320\263\321\200\320\260\321\204\320\270\320\272\320\270 Graphics hardware not detected: No available video device' >expected

failed=0
if [ "$status" -ne 1 ]; then
    echo "exit status $status, expected 1"
    failed=1
fi
if ! cmp -s out expected; then
    echo "standard output differs from the expected message:"
    od -c out | head -20
    failed=1
fi
if [ -s err ]; then
    echo "standard error is not empty"
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "standard error was:"
    cat err
fi
exit "$failed"
