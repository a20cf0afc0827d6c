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

# files... -> "file: value" for each RUNPATH and RPATH of each file.
search_paths() {
    readelf -d "$@" 2>/dev/null | awk '/^File: / { file = substr($0, 7) }
        /\(R(UN)?PATH\)/ { value = $0; sub(/.*: \[/, "", value); sub(/\]$/, "", value); print file ": " value }'
}

elves=()
while IFS= read -r -d '' file; do
    IFS= read -r -n 4 magic <"$file" 2>/dev/null
    [ "$magic" = $'\x7fELF' ] && elves+=("$file")
done < <(find "$build" -type f \( -perm -u+x -o -name '*.so*' \) -not -path "$build/sample-install/*" -print0)
[ "${#elves[@]}" -gt 0 ] || fail "no program or library in $build"
# readelf names the file it reads only when it reads several.
bad="$(search_paths "${elves[@]}" /dev/null | awk '{ value = $0; sub(/^[^:]*: /, "", value) } (":" value ":") ~ /::/')"
[ -z "$bad" ] || fail "these look in the working folder:"$'\n'"$bad"
[ -n "$(search_paths "$program" /dev/null)" ] || fail "the program has no RUNPATH to check"
echo "${#elves[@]} ELF files without an empty search path entry"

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
installed="$(search_paths "$work/game/torvane_Yrra" /dev/null | sed 's/^[^:]*: //')"
[ "$installed" = '$ORIGIN' ] || fail "the installed program's RUNPATH is [$installed], expected [\$ORIGIN]"
echo "PASS"
