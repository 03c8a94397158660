#!/usr/bin/env bash
# fuzz/run_smoke.sh TARGET SEEDS SECONDS
# Runs one libFuzzer target for SECONDS on a scratch copy of its seed corpus
# (the committed seeds stay as they are) and prints its executions and peak
# memory. A crash, a leak, a sanitizer report, a slow input (over 10 s) or an
# input needing more than 1 GB fails; the input is kept beside the target as
# <target>-crash-*, -leak-*, -timeout-* or -oom-*.
set -euo pipefail
target=$1
seeds=$2
seconds=$3
name=$(basename "$target")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$seeds"/. "$work/corpus"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
prefix="$(dirname "$target")/$name-"
kept() { { compgen -G "$prefix*" || true; } | wc -l; }
before=$(kept)
# With FUZZ_RUNS set, a fixed seed and a fixed number of runs instead of the
# time limit: the same inputs every time, so a CI run repeats what was checked
# before submitting instead of gambling on new ones.
if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-seed=1 -runs="$FUZZ_RUNS")
else
  limit=(-max_total_time="$seconds")
fi
if ! "$target" "${limit[@]}" -timeout=10 -rss_limit_mb=1024 -max_len=32768 \
    -print_final_stats=1 -artifact_prefix="$prefix" "$work/corpus" \
    >"$work/log" 2>&1; then
  tail -60 "$work/log"
  echo "$name: FAILED (see above)"
  exit 1
fi
# A report that did not stop the run (from a process the target started)
# still leaves its input behind.
if [ "$(kept)" != "$before" ]; then
  grep -B2 -A20 "ERROR" "$work/log" | head -60
  echo "$name: FAILED (new inputs kept as $prefix*)"
  exit 1
fi
execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/log")
peak=$(awk '/stat::peak_rss_mb/ {print $2}' "$work/log")
echo "$name: $execs executions, peak memory $peak MB"
