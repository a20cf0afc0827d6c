#!/usr/bin/env bash
# The text cache is written whole or not at all. A first start of the installed
# program killed at any step of writing it (a write, the flush to the disk, the
# rename) leaves no cache, at most a temporary file; the next start writes
# the whole cache again and removes that file.
#   text_cache_kill.sh MAKE_SAMPLE_INSTALL BUILD_DIR
# Exit code 77 means skipped: strace cannot trace here.
set -uo pipefail
make_sample="$1" build="$2"
here="$(cd "$(dirname "$0")" && pwd)"

fail() {
    echo "FAIL: $*"
    exit 1
}

game="$(mktemp -d "${TMPDIR:-/tmp}/yrra-cache-XXXXXX")"
trap 'rm -rf "$game"' EXIT
"$make_sample" "$game" >/dev/null || fail "make_sample_install"
cmake --install "$build" --prefix "$game" >/dev/null || fail "cmake --install"
cd "$game" || exit 1

# Only matters for sanitizer builds.
export LSAN_OPTIONS="suppressions=$here/../shell/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
clean_env=(env -i "PATH=$PATH" "LSAN_OPTIONS=$LSAN_OPTIONS")
"${clean_env[@]}" strace -qq -o /dev/null true 2>/dev/null || {
    echo "SKIP: strace cannot trace here"
    exit 77
}

cache=torvane_Yrra_strings.txt
start() {  # csv
    "${clean_env[@]}" timeout 300 ./torvane_Yrra -sim 0 1 1 "$1" >out.txt 2>&1 ||
        fail "-sim 0 1 1 ended with status $?: $(cat out.txt)"
}

# The whole cache, from a first start that nothing stops, traced to find which
# of its writes is the cache's (a sanitizer's build writes more before it).
"${clean_env[@]}" timeout 300 strace -f -qq -y -o trace.txt -e trace=write ./torvane_Yrra -sim 0 1 1 whole.csv \
    >out.txt 2>&1 || fail "-sim 0 1 1 ended with status $?: $(cat out.txt)"
[ -f "$cache" ] || fail "the first start wrote no text cache"
mv "$cache" whole.txt
n="$(awk -v cache="$cache" 'index($0, " write(") { ++k } index($0, "/" cache) { print k; exit }' trace.txt)"
[ -n "$n" ] || fail "no write of the cache was traced"

# The kernel kills the first start at the cache's write, the flush, the rename
# and the write after it (strace counts the calls of each system call apart).
# The next start removes the temporary file it left.
cut=0
for at in "write:$n" fsync:1 rename,renameat,renameat2:1 "write:$((n + 1))"; do
    calls="${at%:*}"
    "${clean_env[@]}" timeout 300 strace -f -qq -o /dev/null -e trace="$calls" \
        -e inject="$calls":signal=KILL:when="${at##*:}" ./torvane_Yrra -sim 0 1 1 killed.csv >out.txt 2>&1
    rc=$?
    [ "$rc" -eq 137 ] || fail "killed at $at: exit status $rc, expected 137 (SIGKILL)"
    if [ -e "$cache" ]; then
        cmp -s "$cache" whole.txt || fail "killed at $at: a cache of $(stat -c %s "$cache") bytes is left"
    else
        cut=$((cut + 1))
    fi
    echo "killed at $at: $([ -e "$cache" ] && echo "whole cache" || echo "no cache")," \
        "beside it: $(ls -A | grep -F "$cache." | tr '\n' ' ')"
    start again.csv
    cmp -s "$cache" whole.txt || fail "killed at $at: the next start did not write the whole cache"
    left="$(ls -A | grep -F "$cache.")"
    [ -z "$left" ] || fail "killed at $at: the next start left $left"
    rm -f "$cache"
done
[ "$cut" -eq 3 ] || fail "$cut kills, not 3, fell inside the writing of the cache"
echo "PASS"
