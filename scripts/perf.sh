#!/bin/bash
# The program measured beside its floor (tests/perf/floor.cpp: the same
# window on SDL2's lightest path, doing nothing but wait for keys and
# present), both under one Xvfb, in turns, PERF_RUNS times each (default 5):
# first on a 1024x768 screen, where both windows are 640x480, then on a
# 1920x1080 screen with both windows made fullscreen at the menu. Each
# figure is the median of the runs, with its ratio to the floor's and the
# goal it is held to.
#
#   scripts/perf.sh BUILD_DIR
#
# PERF_RUNS=N runs of each; PERF_IDLE=S seconds of each idle measurement
# (default 10); PERF_KEYS=N keys for the latency (default 50);
# PERF_PASS=0 leaves out the pasted pass of 32767 pairs;
# PERF_KEEP=DIR keeps every run's figures, traces and pictures there.
set -euo pipefail

build=${1:-build}
runs=${PERF_RUNS:-5}
idle=${PERF_IDLE:-10}
keys=${PERF_KEYS:-50}
with_pass=${PERF_PASS:-1}
jobs=${JOBS:-2}

for tool in Xvfb cmake awk; do
  command -v "$tool" >/dev/null || { echo "perf: $tool is missing (scripts/deps.sh test)" >&2; exit 1; }
done

work=${PERF_KEEP:-$(mktemp -d /tmp/obrobka-perf.XXXXXX)}
mkdir -p "$work"
xvfb_pid=
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=
}
cleanup() {
  stop_xvfb
  if [ -n "${traces:-}" ] && [ "$traces" != "$work" ]; then rm -rf "$traces"; fi
  if [ -z "${PERF_KEEP:-}" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

if ! cmake --build "$build" -j"$jobs" --target obrobka shipped_files perf_floor perf_drive >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
program=$(realpath "$build/obrobka")
floor=$(realpath "$build/perf_floor")
drive=$(realpath "$build/perf_drive")
run_files=$(realpath "$build/shipped")

# An X server of a screen of the given size (WIDTHxHEIGHT) for a set of runs.
start_xvfb() {
  stop_xvfb
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "perf: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}
unset OBROBKA_SCALE

# The pass: the count, then 32767 values of x and 32767 of y, one a line,
# as a spreadsheet's columns would be copied; the same text the page's run
# pastes (tests/perf/pass_text.py).
pass="$work/pass.txt"
/usr/bin/python3 "$(dirname "$0")/../tests/perf/pass_text.py" >"$pass"

# The traces go to memory where there is a memory file system, so that the
# measuring costs the program no journal writes of its own.
traces=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then traces=$(mktemp -d /dev/shm/obrobka-perf.XXXXXX); fi

# PERF_RUNS runs of floor and program in turns, named NAME, each driven with
# the driver's options given after the name (and the program with the
# options of PROGRAM_ARGS); their figures, the kind before each, in
# $work/NAME.figures.
measure() {
  local name=$1
  shift
  rm -f "$work/$name.figures"
  for i in $(seq "$runs"); do
    for kind in floor program; do
      dir="$work/$name-$kind-$i"
      rm -rf "$dir"
      cp -r "$run_files" "$dir"
      trace="$traces/$name-$kind-$i.trace"
      if [ "$kind" = floor ]; then
        args=(--floor "$dir" "$trace" "$floor")
      else
        args=("${program_args[@]}" "$dir" "$trace" "$program")
      fi
      if ! "$drive" --idle "$idle" --keys "$keys" --shots "$dir/shot-" "$@" "${args[@]}" \
          >"$dir/figures" 2>"$dir/notes"; then
        echo "perf: the $name $kind run $i failed:" >&2
        cat "$dir/notes" >&2
      fi
      if [ "$traces" != "$work" ]; then mv "$trace" "$dir/trace" 2>/dev/null || true; fi
      sed "s/^/$kind /" "$dir/figures" >>"$work/$name.figures"
      sed "s/^/perf: $name $kind run $i: /" "$dir/notes" | sort -u >&2
    done
  done
}

# The figures of a set of runs, a row each: "label|figure|floor's figure|
# unit|goal kind|goal" lines on standard input, the figures' file named.
table() {
awk -v runs="$runs" -v figures="$1" '
function median(kind, name,    n, i, j, t, v) {
  n = 0
  for (i = 1; i <= count[kind, name]; i++) if (value[kind, name, i] != "-") v[++n] = value[kind, name, i] + 0
  if (n == 0) return "-"
  for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function row(label, name, floor_name, unit, goal_kind, goal,    p, f, ratio, verdict) {
  p = median("program", name); f = floor_name == "" ? "-" : median("floor", floor_name)
  ratio = (p != "-" && f != "-" && f != 0) ? sprintf("%.2fx", p / f) : "-"
  verdict = "not measured"
  if (p != "-") {
    if (goal_kind == "plus" && f != "-") verdict = (p - f <= goal) ? "met" : "missed"
    if (goal_kind == "times" && f != "-") verdict = (p <= f * goal) ? "met" : "missed"
    if (goal_kind == "at most") verdict = (p <= goal) ? "met" : "missed"
    if (goal_kind == "") verdict = ""
  }
  printf "%-38s %12s %12s %8s   %-22s %s\n", label, fmt(p, unit), fmt(f, unit), ratio, goaltext(goal_kind, goal, unit), verdict
}
function fmt(v, unit) { return v == "-" ? "-" : sprintf(unit == "MiB" ? "%.1f %s" : unit == "%" ? "%.2f%s" : unit == "B" ? "%d %s" : "%.2f %s", unit == "MiB" ? v / 1024 : v, unit) }
function goaltext(kind, goal, unit) {
  if (kind == "plus") return sprintf("floor + %s %s", goal, unit == "%" ? "pp" : unit)
  if (kind == "times") return sprintf("<= %.2fx floor", goal)
  if (kind == "at most") return sprintf("<= %s %s", goal, unit)
  return ""
}
BEGIN {
  while ((getline line < figures) > 0) { split(line, f, " "); value[f[1], f[2], ++count[f[1], f[2]]] = f[3] }
  printf "%-38s %12s %12s %8s   %-22s %s\n", "figure", "program", "floor", "ratio", "goal", ""
  FS = "|"
}
{ row($1, $2, $3, $4, $5, $6 + 0) }'
}

program_args=()
[ "$with_pass" = 1 ] && program_args=(--pass "$pass")

# A screen of 1024x768, so that the program's own choice of scale is 1, as
# the floor's window is.
start_xvfb 1024x768
measure window
# A full-HD screen, the window made fullscreen at the menu: the picture
# scaled to 1920x1080 (the floor fills the same window).
program_args=()
start_xvfb 1920x1080
measure fullscreen --fullscreen
stop_xvfb

echo "obrobka against its floor: medians of $runs runs each, Xvfb 1024x768x24, $(nproc) cores," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
table "$work/window.figures" <<'ROWS'
exec to first picture|first_present_ms|first_present_ms|ms|plus|20
idle CPU at the main menu|idle_menu_cpu_pct|idle_menu_cpu_pct|%|plus|0.1
idle CPU at a data-entry prompt|idle_prompt_cpu_pct|idle_menu_cpu_pct|%|plus|0.1
  the same beside a blinking floor|idle_prompt_cpu_pct|idle_prompt_cpu_pct|%||0
peak resident memory|peak_rss_kib|peak_rss_kib|MiB|times|1.25
key to picture (median of keys)|key_ms|key_ms|ms|plus|1
whole picture: F1 and back (median)|whole_key_ms|whole_key_ms|ms|plus|1
32767 pairs: last Enter to results|pass_ms||ms|at most|20
32767 pairs: c to copy notice|copy_ms||ms|at most|30
32767 pairs: Ctrl+V to results|paste_total_ms||ms||0
peak memory after the pass|peak_rss_pass_kib|peak_rss_kib|MiB||0
bytes the report appended|report_bytes||B||0
ROWS
echo
echo "The same in a fullscreen window on a screen of 1920x1080 (Xvfb 1920x1080x24)"
table "$work/fullscreen.figures" <<'ROWS'
idle CPU at the main menu|idle_menu_cpu_pct|idle_menu_cpu_pct|%|at most|0.005
idle CPU at a data-entry prompt|idle_prompt_cpu_pct|idle_prompt_cpu_pct|%||0
peak resident memory|peak_rss_kib|peak_rss_kib|MiB||0
key to picture (median of keys)|key_ms|key_ms|ms||0
whole picture: F1 and back (median)|whole_key_ms|whole_key_ms|ms|at most|4
ROWS
