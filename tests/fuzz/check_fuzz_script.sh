#!/usr/bin/env bash
# Checks that scripts/fuzz.sh fails when a target meets undefined behaviour or
# hangs, and shows the report and the input that caused it: it runs the two
# targets with a planted fault (tests/fuzz/planted/) once over their seeds,
# the hang with a time limit of 2 s. The hang's replay line must meet it again
# within that limit, not after libFuzzer's own 1,200 s. The hang's folder, with
# the input in it, must not be left behind when the time limit ends the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"
out="$(mktemp)"
replayed="$(mktemp)"
# The planted hang's folders, whatever ended their run.
hang_folders() {
  local marker
  for marker in /dev/shm/yrra-fuzz-*/planted_hang "${TMPDIR:-/tmp}"/yrra-fuzz-*/planted_hang; do
    [ -e "$marker" ] && dirname "$marker"
  done
  return 0
}
trap 'rm -f "$out" "$replayed" "$build"/planted_*-crash-* "$build"/planted_*-timeout-*
  hang_folders | while read -r dir; do rm -rf -- "$dir"; done' EXIT
status=0
"$root/scripts/fuzz.sh" 0 planted_overflow planted_hang -timeout=2 >"$out" 2>&1 || status=$?
problems=()
[ "$status" -ne 0 ] || problems+=("fuzz.sh ended with 0")
for want in "runtime error: signed integer overflow" "planted_overflow-crash-" "== planted_overflow FAILED" \
    "ERROR: libFuzzer: timeout after" "planted_hang-timeout-" "== planted_hang FAILED" \
    "target(s) failed: planted_overflow planted_hang"; do
  grep -q -F -- "$want" "$out" || problems+=("no \"$want\" in its output")
done
left=$(hang_folders)
[ -z "$left" ] || problems+=("the hang's folder was left behind: $left")
replay=$(sed -n 's/^== replay: \(.*planted_hang .*\)$/\1/p' "$out" | head -1)
if [[ "$replay" != *" -timeout=2 "* ]]; then
  problems+=("the hang's replay line has no -timeout=2: \"$replay\"")
else
  timeout 60 bash -c "$replay" >"$replayed" 2>&1 || true
  grep -q -F "ERROR: libFuzzer: timeout after" "$replayed" ||
    problems+=("the hang's replay line did not meet the hang again: \"$replay\"")
fi
if [ ${#problems[@]} -gt 0 ]; then
  cat "$out"
  printf 'check_fuzz_script: %s\n' "${problems[@]}"
  exit 1
fi
echo "check_fuzz_script: fuzz.sh fails on undefined behaviour and on a hang, with the reports and a replay line that meets the hang again"
