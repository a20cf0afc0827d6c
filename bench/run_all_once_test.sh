#!/usr/bin/env bash
# run_all_once.sh against stand-in benchmark programs: a run passes only when
# every listed benchmark reported and none failed, and a benchmark left out
# for want of a device is named as such.
#   run_all_once_test.sh RUN_ALL_ONCE
set -uo pipefail
run_all_once="$1"
dir="$(mktemp -d "${TMPDIR:-/tmp}/yrra-bench-check-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
failed=0

# case expected-exit-code expected-line exit-code output-lines...
# The stand-in lists BM_A and BM_B/1 and prints the lines given.
check() {
    local name="$1" want_rc="$2" want_line="$3" rc_of_run="$4"
    shift 4
    printf '%s\n' "$@" >"$dir/$name.out"
    cat >"$dir/$name" <<STANDIN
#!/usr/bin/env bash
if [ "\$1" = --benchmark_list_tests ]; then printf 'BM_A\nBM_B/1\n'; exit 0; fi
cat "$dir/$name.out"
exit $rc_of_run
STANDIN
    chmod +x "$dir/$name"
    out="$("$run_all_once" "$dir/$name" 2>&1)"
    rc=$?
    if [ "$rc" -ne "$want_rc" ] || ! grep -qF "$want_line" <<<"$out"; then
        echo "$out"
        echo "FAIL: $name: exit code $rc (expected $want_rc), or no line \"$want_line\""
        failed=1
    else
        echo "ok: $name"
    fi
}

check all-ran 0 "PASS: 2 benchmarks" 0 \
    "BM_A                 10 ns   10 ns   100" "BM_B/1               12 ns   12 ns   100"
check one-missing 1 "FAIL: BM_B/1 did not run" 0 \
    "BM_A                 10 ns   10 ns   100"
check one-failed 1 "FAIL: benchmarks reported errors" 0 \
    "BM_A                 10 ns   10 ns   100" "BM_B/1      ERROR OCCURRED: 'SDL video did not start'"
check one-left-out 0 "left out: BM_B/1: no GPU device" 0 \
    "BM_A                 10 ns   10 ns   100" "BM_B/1      ERROR OCCURRED: 'left out: no GPU device'"
check program-failed 1 "FAIL: exit code 3" 3 \
    "BM_A                 10 ns   10 ns   100" "BM_B/1               12 ns   12 ns   100"
[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
