#!/usr/bin/env bash
# Runs every benchmark once with a short minimum time: the program must end
# with 0 and report every benchmark it lists, so that one that stops the
# program cannot hide the ones after it.
#   run_all_once.sh YRRA_BENCH
set -uo pipefail
bench="$1"
listed="$("$bench" --benchmark_list_tests)" || { echo "FAIL: the benchmark list"; exit 1; }
out="$("$bench" --benchmark_min_time=0.01 --benchmark_repetitions=1 2>&1)"
rc=$?
echo "$out"
[ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc"; exit 1; }
missing=0
while read -r name; do
    grep -q "^${name}[ /_]" <<<"$out" || { echo "FAIL: $name did not run"; missing=1; }
done <<<"$listed"
[ "$missing" -eq 0 ] || exit 1
echo "PASS: $(wc -l <<<"$listed") benchmarks"
