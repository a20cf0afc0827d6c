#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
#   scripts/test.sh [-j N] [CMAKE_CONFIGURE_ARGS...]
# -j N (or YRRA_TEST_JOBS=N) runs N tests at a time, by default one per core;
# the other arguments go to scripts/build.sh as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${YRRA_TEST_JOBS:-$(nproc)}"
case "${1:-}" in
-j) [ $# -ge 2 ] || { echo "test.sh: -j needs a number" >&2; exit 2; }; jobs="$2"; shift 2 ;;
-j*) jobs="${1#-j}"; shift ;;
esac
case "$jobs" in
'' | *[!0-9]* | 0) echo "test.sh: the number of jobs must be a whole number above 0, not \"$jobs\"" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$@"
build="${BUILD_DIR:-$root/build}"
# What the clone holds beside its commits, before and after: a test writes
# into its build folder or a temporary one, never into the sources.
tree_state() { git -C "$root" status --porcelain --untracked-files=all 2>/dev/null | sort || true; }
before="$(tree_state)"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?
left="$(comm -13 <(echo "$before") <(tree_state))"
if [ -n "$left" ]; then
  echo "test.sh: the tests left these in the source tree (expected none):" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
