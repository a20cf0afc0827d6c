#!/usr/bin/env bash
# scripts/setup.sh on caches whose dependencies are already finished (so that
# nothing is fetched): a second set-up waits for the one holding the cache and
# then finds its work; a folder without its stamp is never used; every failure
# ends with an ERROR line that names the step.
#   setup_cache_test.sh SETUP
# Exit code 77 means skipped.
set -uo pipefail
setup="$1"
command -v flock >/dev/null || { echo "SKIP: flock is not installed"; exit 77; }
dir="$(mktemp -d "${TMPDIR:-/tmp}/yrra-setup-XXXXXX")"
trap 'exec 9>&-; rm -rf "$dir"' EXIT
failed=0
fail() {
    echo "FAIL: $1"
    failed=1
}

finished_cache() { # folder
    local d
    for d in sdl3-3.2.10 imgui-1.92.2b miniaudio-0.11.22/include; do mkdir -p "$1/deps/$d"; done
    touch "$1/deps/sdl3-3.2.10/.done" "$1/deps/imgui-1.92.2b/.done" "$1/deps/miniaudio-0.11.22/.done"
}

# Another set-up holds the cache: this one says so and waits; once the lock is
# free it finishes, taking the finished folders only.
cache="$dir/held"
finished_cache "$cache"
mkdir -p "$cache/deps/sdl3-3.9.0" # an interrupted build of a newer release
exec 9>>"$cache/setup.lock"
flock 9
TORVANE_DEPS_CACHE="$cache" "$setup" >"$dir/held.log" 2>&1 &
setup_pid=$!
waited=""
for _ in $(seq 600); do
    grep -q "waiting for it to finish" "$dir/held.log" && { waited=1; break; }
    kill -0 "$setup_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$waited" ] || fail "the set-up did not wait for the one holding the cache"
[ -e "$cache/deps.cmake" ] && fail "the set-up wrote deps.cmake while another held the cache"
exec 9>&-
wait "$setup_pid"
rc=$?
cat "$dir/held.log"
[ "$rc" -eq 0 ] || fail "exit code $rc once the cache was free"
grep -qF "deps/sdl3-3.2.10\"" "$cache/deps.cmake" 2>/dev/null || fail "deps.cmake does not name the finished SDL folder"

# Failures: each ends with an ERROR line naming the step.
# name cache-preparation the-last-line's-start
failure() {
    local name="$1" prepare="$2" line="$3" out
    cache="$dir/$name"
    finished_cache "$cache"
    eval "$prepare"
    out="$(TORVANE_DEPS_CACHE="$cache" "$setup" 2>&1)"
    rc=$?
    echo "$out"
    [ "$rc" -ne 0 ] || fail "$name: exit code 0"
    [[ "$(tail -1 <<<"$out")" == "$line"* ]] || fail "$name: the last line is not \"$line...\""
}
failure unusable-cache 'rm -rf "$cache"; : >"$cache"; cache="$cache/sub"' \
    "[setup] ERROR: preparing the cache folder $dir/unusable-cache/sub failed"
failure unwritable-prefixes 'mkdir "$cache/deps.cmake.tmp"' \
    "[setup] ERROR: writing $dir/unwritable-prefixes/deps.cmake failed"

[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
