#!/bin/bash
# Installs the build into a temporary prefix and starts the launcher from
# there: the program must run in the user's own directory, seeded on the
# first start and its shipped files made good on the next (the user's own
# edits, reports and screenshots left alone), with the file names of its
# arguments taken from the caller's directory, and with the desktop entry,
# icon and man page in their places.
#
#   tests/install/install_test.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")
tmp=$(mktemp -d /tmp/obrobka-install.XXXXXX)
program_pid=
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill -KILL "$program_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { if ! "$@"; then fail "$*"; fi; }

prefix="$tmp/prefix with space"
# As make install does it: the binary stripped.
cmake --install "$build" --prefix "$prefix" --strip >"$tmp/install.log" || { cat "$tmp/install.log" >&2; exit 1; }

check test -x "$prefix/bin/obrobka"
check test -x "$prefix/libexec/obrobka/obrobka-window"
check test -x "$prefix/bin/obrobka-launcher"
check cmp -s "$prefix/share/obrobka/theory.txt" "$build/shipped/theory.txt"
check cmp -s "$prefix/share/obrobka/Welcome.bmp" "$build/shipped/Welcome.bmp"
check test -z "$(readelf -S "$prefix/bin/obrobka" | grep -E '\.(symtab|debug_info)')"
check test -z "$(readelf -S "$prefix/libexec/obrobka/obrobka-window" | grep -E '\.(symtab|debug_info)')"
# The program itself loads no window library: those are the window's (it
# needs libpng, for the pictures of --plot), neither itself nor through
# the libraries it loads.
check test -z "$(readelf -d "$prefix/bin/obrobka" | grep NEEDED | grep -iE 'SDL|X11')"
check test -z "$(ldd "$prefix/bin/obrobka" | grep -iE 'sdl|x11|xcb|wayland|libgl')"
check test -s "$prefix/share/man/man1/obrobka.1.gz"
check test "$(zcat "$prefix/share/man/man1/obrobka-launcher.1.gz")" = ".so man1/obrobka.1"
check test -s "$prefix/share/doc/obrobka/copyright"
check zgrep -q "^obrobka ($("$prefix/bin/obrobka" --version | cut -d' ' -f2))" "$prefix/share/doc/obrobka/changelog.gz"
for size in 64 128; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/obrobka.png"
  check test -s "$icon"
  # A PNG of that size: the signature, then the header's width and height.
  check test "$(od -An -tx1 -N24 "$icon" | tr -d ' \n')" = \
    "89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")"
done
desktop="$prefix/share/applications/obrobka.desktop"
# "Open with obrobka" for the data files a file manager shows: one at a
# time, by its path.
check grep -qx "Exec=\"$prefix/bin/obrobka-launcher\" %f" "$desktop"
check grep -qx "MimeType=text/csv;text/tab-separated-values;" "$desktop"
check grep -qx "Icon=$prefix/share/icons/hicolor/128x128/apps/obrobka.png" "$desktop"
check grep -qx "Type=Application" "$desktop"
# The desktop entry and the man page are checked by the tools that read them
# (desktop-file-utils and man-db, among the test packages): a missing tool is
# a failure, not a reason to look away.
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
check test -z "$validation"
manual=$(MANWIDTH=80 man -l "$prefix/share/man/man1/obrobka.1.gz" 2>"$tmp/man.log") || fail "man -l: $(cat "$tmp/man.log")"
check grep -q obrobka-launcher <<<"$manual"
check test -z "$(grep -v '^$' "$tmp/man.log")"

# The launcher, reached through a link as from a bin directory on PATH,
# started from elsewhere, with SDL's window-less video driver.
home="$tmp/home"
mkdir -p "$home/bin"
ln -s "$prefix/bin/obrobka-launcher" "$home/bin/obrobka-launcher"
work="$home/.local/share/obrobka"

# Starts the launcher in the background from a folder, with the arguments
# given, and waits until the program has replaced it, and started its
# window's program in its place; sets program_pid.
start_in() {
  (cd "$1" && HOME="$home" XDG_DATA_HOME= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     exec "$home/bin/obrobka-launcher" "${@:2}" >"$tmp/program.log" 2>&1) &
  program_pid=$!
  for _ in $(seq 200); do
    if [ "$(readlink "/proc/$program_pid/exe" 2>/dev/null)" = "$(readlink -f "$prefix/libexec/obrobka/obrobka-window")" ]; then return 0; fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "the launcher did not start the program"; cat "$tmp/program.log" >&2
  return 1
}
start() { start_in /; }
stop() {
  kill -TERM "$program_pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end on SIGTERM"; kill -KILL "$program_pid"; fi
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

if start; then
  check test "$(readlink "/proc/$program_pid/cwd")" = "$work"
  stop
fi
check cmp -s "$work/theory.txt" "$prefix/share/obrobka/theory.txt"
check cmp -s "$work/Welcome.bmp" "$prefix/share/obrobka/Welcome.bmp"
# No partial copy is left behind: only the checksums of the copies put.
partials() { find "$work" -mindepth 1 -name '.*' ! -name '.theory.txt.sha256' ! -name '.Welcome.bmp.sha256'; }
check test -z "$(partials)"
check test -s "$work/.theory.txt.sha256"
told() { grep -c '^obrobka-launcher:' "$tmp/program.log" || true; }
installed_theory="$prefix/share/obrobka/theory.txt"

# The next start makes good a deleted shipped file, and keeps a copy the
# user has edited since, the reports and the screenshots, even when the
# installed file is newer by its time (a rebuild) with the same content:
# nothing is told.
echo "my own theory" >"$work/theory.txt"
rm "$work/Welcome.bmp"
echo "a report" >"$work/Obrob.txt"
echo "a picture" >"$work/obrobka-20260101-120000.png"
touch -d "+1 hour" "$installed_theory"
if start; then
  check test "$(readlink "/proc/$program_pid/cwd")" = "$work"
  stop
fi
check test "$(cat "$work/theory.txt")" = "my own theory"
check cmp -s "$work/Welcome.bmp" "$prefix/share/obrobka/Welcome.bmp"
check test "$(cat "$work/Obrob.txt")" = "a report"
check test "$(cat "$work/obrobka-20260101-120000.png")" = "a picture"
check test "$(told)" = 0

# An upgrade that changes the installed file: the edited copy stays, and the
# launcher says once where the new version is.
printf 'A new line\r\n' >>"$installed_theory"
if start; then stop; fi
check test "$(cat "$work/theory.txt")" = "my own theory"
check test "$(told)" = 1
check grep -qxF "obrobka-launcher: $work/theory.txt is kept as you edited it; the new installed version is $installed_theory" "$tmp/program.log"
if start; then stop; fi
check test "$(told)" = 0
check test "$(cat "$work/theory.txt")" = "my own theory"

# A copy as the launcher put it is replaced at the next upgrade, under the
# name the user has given it.
rm "$work/theory.txt"
if start; then stop; fi
check cmp -s "$work/theory.txt" "$installed_theory"
mv "$work/theory.txt" "$work/THEORY.TXT"
printf 'Another line\r\n' >>"$installed_theory"
if start; then stop; fi
check cmp -s "$work/THEORY.TXT" "$installed_theory"
check test ! -e "$work/theory.txt"
check test "$(told)" = 0
check test -z "$(partials)"

# File names from the caller's directory reach the program made absolute:
# the report of a file beside the caller goes to the launcher's Obrob.txt.
caller="$tmp/caller"
mkdir -p "$caller"
printf 'x;y\r\n1;2\r\n2;4\r\n3;5\r\n' >"$caller/anna.csv"
printf '1 9\n2 7\n' >"$caller/-dash.txt"
rm "$work/Obrob.txt"
(cd "$caller" && HOME="$home" XDG_DATA_HOME= "$home/bin/obrobka-launcher" --report anna.csv - -- -dash.txt \
   <"$caller/anna.csv" >"$tmp/report.out" 2>"$tmp/report.err") || fail "the launcher's --report failed: $(cat "$tmp/report.err")"
check test "$(cat "$tmp/report.out")" = "$caller/anna.csv: 3 pairs, r = 0.981980, strong direct correlation
standard input: 3 pairs, r = 0.981980, strong direct correlation
$caller/-dash.txt: 2 pairs, r = -1.000000, absolute inverse correlation"
check test "$(cat "$tmp/report.err")" = "obrobka: 3 reports appended to $work/Obrob.txt"
check test "$(grep -c 'Data and time' "$work/Obrob.txt")" = 3
check test ! -e "$caller/Obrob.txt"

# A data file opened with the launcher (the desktop entry's %f) reaches the
# window's program made absolute: the window types it, wherever the
# launcher works.
if start_in "$caller" anna.csv; then
  check test "$(tr '\0' '\n' <"/proc/$program_pid/cmdline" | tail -n +2)" = "$caller/anna.csv"
  check test "$(readlink "/proc/$program_pid/cwd")" = "$work"
  stop
fi

# The program's own arguments pass through the launcher; the usage points
# to the man page.
check test "$("$prefix/bin/obrobka" --help | tail -n 1)" = "See man obrobka"
check test "$(env HOME="$home" "$home/bin/obrobka-launcher" --version)" = "$("$prefix/bin/obrobka" --version)"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "install into a temporary prefix: every check passed"
