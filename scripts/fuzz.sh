#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one in turn for
# FUZZ_SECONDS (default 60), then prints the executions and the findings of
# each. A finding is left as a file in build-fuzz/fuzz-findings/TARGET/;
# once mended, it belongs in tests/fuzz/regressions/TARGET/, which the test
# suite replays.
#
#   FUZZ_SECONDS=600 scripts/fuzz.sh            every target, 10 minutes each
#   FUZZ_TARGETS="lines numbers" scripts/fuzz.sh  some of them
#   FUZZ_BUILD=/some/dir scripts/fuzz.sh          another build folder
#
# The corpus each run finds grows in build-fuzz/fuzz-corpus/TARGET/ and is
# taken up again by the next run; the committed seed corpus is only read.
# Exits 1 when any target found something.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"bmp_reader lines numbers pass_link statistics table"}
fuzz_dir=$root/tests/fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOBROBKA_TESTS=ON -DOBROBKA_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target fuzzers >/dev/null

# A small quarantine keeps the resident size of the sanitizers well under the
# memory limit that the targets are held to.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
summary=()
for target in $targets; do
  corpus=$build/fuzz-corpus/$target
  findings=$build/fuzz-findings/$target
  log=$build/fuzz-logs/$target.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  before=$(find "$findings" -type f | sort)
  corpus_before=$(find "$corpus" -type f | wc -l)
  # The picture reader: inputs no longer than the largest useful header and
  # a corner's rows, and the comparisons' operands as coverage, so that the
  # corpus grows with headers that reach new clipping cases.
  extra=()
  case $target in
    bmp_reader) extra=(-max_len=2048 -use_value_profile=1) ;;
  esac
  echo "== $target: $seconds s"
  start=$(date +%s)
  set +e
  "$build/tests/fuzz/${target}_fuzzer" \
    -max_total_time="$seconds" -timeout=1 -rss_limit_mb=256 \
    -dict="$fuzz_dir/$target.dict" -artifact_prefix="$findings/" -print_final_stats=1 "${extra[@]}" \
    "$corpus" "$fuzz_dir/corpus/$target" "$fuzz_dir/regressions/$target" >"$log" 2>&1
  result=$?
  set -e
  elapsed=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  rate=$(( ${runs:-0} / (elapsed > 0 ? elapsed : 1) ))
  # cov: the edges of the core reached, ft: the features (edges, counters
  # and, where asked for, comparison values) of the last status line.
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  # crash-*, timeout-*, leak-*, oom-*, slow-unit-*: what this run left
  new=$(comm -13 <(echo "$before") <(find "$findings" -type f | sort) | sed '/^$/d')
  found=$(echo -n "$new" | grep -c . || true)
  line="$target: ${runs:-?} executions in ${elapsed} s ($rate a second), ${cov:-cov: ?}, peak ${rss:-?} MB, corpus $corpus_before -> $(find "$corpus" -type f | wc -l) files, $found findings"
  if [ "$result" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    line="$line (exit $result; see $log and $findings/)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*check failed|.*runtime error)' "$log" | head -5 || true
    echo "$new"
  fi
  echo "$line"
  summary+=("$line")
done

echo
echo "== fuzzing summary ($seconds s a target)"
printf '%s\n' "${summary[@]}"
exit $status
