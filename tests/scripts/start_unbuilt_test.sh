#!/usr/bin/env bash
# The start command in a fresh clone, before any build: it says to build first
# and ends with a non-zero status, without touching the game folder.
#   start_unbuilt_test.sh START_SCRIPT
set -uo pipefail
start="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/yrra-start-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

mkdir "$work/build"
env -u DISPLAY -u WAYLAND_DISPLAY BUILD_DIR="$work/build" GAME_DIR="$work/game" \
    "$start" >"$work/out" 2>"$work/err"
rc=$?
cat "$work/out" "$work/err"
[ "$rc" -ne 0 ] || fail "exit code 0 without a build"
[ "$rc" -ne 127 ] || fail "exit code 127: a missing program was run"
grep -qF "No such file" "$work/err" && fail "the shell's own complaint instead of a hint"
grep -qF "Build first" "$work/err" || fail "no hint to build first"
grep -qF "scripts/build.sh" "$work/err" || fail "the hint does not name scripts/build.sh"
[ ! -e "$work/game" ] || fail "a game folder was written without a build"
echo "PASS"
