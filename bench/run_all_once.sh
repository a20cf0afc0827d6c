#!/usr/bin/env bash
# Runs every benchmark once with a short minimum time: the program must end
# with 0 and report every benchmark it lists, so that one that stops the
# program cannot hide the ones after it. A benchmark that reports an error
# fails the run, unless it says it was left out ("left out: " and why, for a
# device this machine does not have); those are named at the end.
#   run_all_once.sh YRRA_BENCH
set -uo pipefail
bench="$1"
listed="$("$bench" --benchmark_list_tests)" || { echo "FAIL: the benchmark list"; exit 1; }
[ -n "$listed" ] || { echo "FAIL: the benchmark list is empty"; exit 1; }
out="$("$bench" --benchmark_min_time=0.01 --benchmark_repetitions=1 2>&1)"
rc=$?
echo "$out"
[ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc"; exit 1; }
failed=0
while read -r name; do
    grep -q "^${name}[ /_]" <<<"$out" || { echo "FAIL: $name did not run"; failed=1; }
done <<<"$listed"
errors="$(grep "ERROR OCCURRED: '" <<<"$out")"
if [ -n "$errors" ] && grep -v "ERROR OCCURRED: 'left out: " <<<"$errors"; then
    echo "FAIL: benchmarks reported errors"
    failed=1
fi
[ "$failed" -eq 0 ] || exit 1
left_out="$(grep "ERROR OCCURRED: 'left out: " <<<"$out" | sed "s/ *ERROR OCCURRED: 'left out: \(.*\)'$/: \1/")"
[ -z "$left_out" ] || printf 'left out: %s\n' "$left_out"
echo "PASS: $(wc -l <<<"$listed") benchmarks"
