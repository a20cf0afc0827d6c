#!/usr/bin/env bash
# No program or library the build writes looks for libraries in the folder it
# is started from. The dynamic loader reads an empty entry of a RUNPATH or
# RPATH (a leading or trailing colon, or two in a row) as the working folder,
# where a file named libm.so.6 would be loaded in place of the system's. The
# build-tree program is also started from a folder of such files, and the
# installed one looks beside itself only.
#   runpaths_test.sh BUILD_DIR PROGRAM
set -uo pipefail
build="$1" program="$2"
command -v readelf >/dev/null || { echo "FAIL: readelf is not installed (binutils)"; exit 1; }
fail() {
    echo "FAIL: $*"
    exit 1
}
work="$(mktemp -d "${TMPDIR:-/tmp}/yrra-runpaths-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# file -> its RUNPATH and RPATH values, one a line.
search_paths() {
    readelf -d "$1" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*: \[\(.*\)\]$/\2/p'
}

checked=0
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
    while IFS= read -r paths; do
        [[ ":$paths:" != *::* ]] || fail "${file#"$build"/} looks in the working folder: [$paths]"
    done < <(search_paths "$file")
    checked=$((checked + 1))
done < <(find "$build" -type f \( -perm -u+x -o -name '*.so*' \) -not -path "$build/sample-install/*" -print0)
search_paths "$program" | grep -q . || fail "the program has no RUNPATH to check"
echo "$checked ELF files without an empty search path entry"

# Files with the names of libraries the program loads, empty as a crafted one
# is not: any of them loaded stops the program before its first step.
mkdir "$work/cwd"
for lib in libm.so.6 libc.so.6 libstdc++.so.6 libgcc_s.so.1 libSDL3.so.0; do : >"$work/cwd/$lib"; done
out="$(cd "$work/cwd" && env -u LD_LIBRARY_PATH "$program" -sim 0 1 0 "$work/out.csv" 2>&1)"
rc=$?
echo "$out" | tail -n 3
[ "$rc" -ne 127 ] && ! grep -q "error while loading shared libraries" <<<"$out" ||
    fail "started from a folder of empty libraries, the program did not load (exit status $rc)"
grep -q "^stopped" <<<"$out" || fail "the program did not run (exit status $rc)"

cmake --install "$build" --prefix "$work/game" >/dev/null || fail "cmake --install"
installed="$(search_paths "$work/game/torvane_Yrra")"
[ "$installed" = '$ORIGIN' ] || fail "the installed program's RUNPATH is [$installed], expected [\$ORIGIN]"
echo "PASS"
