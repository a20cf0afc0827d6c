#!/usr/bin/env bash
# scripts/setup.sh on caches whose dependencies are already finished (so that
# nothing is fetched): a second set-up waits for the one holding the cache and
# then finds its work; a folder without its stamp, or without the project's
# patch, is never used; the patched stb_image.h is made from the header of the
# package, and a header other than the one the patch was made for, or a patch
# that does not apply, stops the set-up; every failure ends with an ERROR line
# that names the step.
#   setup_cache_test.sh SETUP [PATCHED_STB_IMAGE_H]
# The package is served by stand-ins for apt-get and apt-cache, made from the
# patched header the build uses with the patches taken back out; without it,
# those parts are left out.
# Exit code 77 means skipped.
set -uo pipefail
setup="$1"
patched_stb="${2:-}"
command -v flock >/dev/null || { echo "SKIP: flock is not installed"; exit 77; }
dir="$(mktemp -d "${TMPDIR:-/tmp}/yrra-setup-XXXXXX")"
trap 'exec 9>&-; rm -rf "$dir"' EXIT
failed=0
fail() {
    echo "FAIL: $1"
    failed=1
}

# The patched headers' folders, as the set-up names them.
patched_dir() { sed -n "s/^$1=\"\(.*\)\"\$/\1/p" "$setup"; }
miniaudio=$(patched_dir MINIAUDIO_DIR)
stb=$(patched_dir STB_IMAGE_DIR)
[ -n "$miniaudio" ] && [ -n "$stb" ] || { echo "FAIL: the set-up names no patched folders"; exit 1; }

# Every dependency finished, and beside them an unpatched miniaudio folder
# that an earlier set-up finished.
finished_cache() { # folder
    local d
    for d in sdl3-3.2.10 imgui-1.92.2b miniaudio-0.11.22 "$miniaudio" "$stb"; do
        mkdir -p "$1/deps/$d/include"
        touch "$1/deps/$d/.done"
    done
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
grep -qF "deps/$miniaudio/include\"" "$cache/deps.cmake" 2>/dev/null ||
    fail "deps.cmake does not name the patched miniaudio folder"
grep -qF "deps/$stb/include\"" "$cache/deps.cmake" 2>/dev/null || fail "deps.cmake does not name the patched stb_image folder"

# The package of the picture decoder as the archive would give it: its header,
# the patches taken back out of the build's copy in reverse order, behind
# stand-ins for apt that serve it and nothing else.
stb_package=""
if [ -n "$patched_stb" ] && [ -f "$patched_stb" ]; then
    pkg="$dir/libstb-dev"
    mkdir -p "$pkg/DEBIAN" "$pkg/usr/include/stb" "$dir/bin"
    cp "$patched_stb" "$pkg/usr/include/stb/stb_image.h"
    for p in $(sed -n 's/^STB_IMAGE_PATCHES="\([^"]*\)"$/\1/p' "$setup" | tr ' ' '\n' | tac); do
        patch --quiet -R --fuzz=0 --no-backup-if-mismatch "$pkg/usr/include/stb/stb_image.h" \
            <"$(dirname "$setup")/../$p" >/dev/null || fail "$p cannot be taken out of $patched_stb"
    done
    printf 'Package: libstb-dev\nVersion: 0.0~test\nArchitecture: all\nMaintainer: test <test@example.org>\nDescription: test\n' \
        >"$pkg/DEBIAN/control"
    if dpkg-deb --build --root-owner-group "$pkg" "$dir/libstb-dev_0.0~test_all.deb" >/dev/null; then
        stb_package="$dir/libstb-dev_0.0~test_all.deb"
        cat >"$dir/bin/apt-get" <<EOT
#!/bin/sh
for a in "\$@"; do
    case "\$a" in download) cp "$stb_package" . ;; esac
done
exit 0
EOT
        printf '#!/bin/sh\necho "Version: 0.0~test"\n' >"$dir/bin/apt-cache"
        chmod +x "$dir/bin/apt-get" "$dir/bin/apt-cache"
    fi
fi

# The patched stb_image.h is made from the package's header when the cache has none.
if [ -n "$stb_package" ]; then
    cache="$dir/no-stb"
    finished_cache "$cache"
    rm -rf "${cache:?}/deps/$stb"
    PATH="$dir/bin:$PATH" TORVANE_DEPS_CACHE="$cache" "$setup" >"$dir/no-stb.log" 2>&1 || fail "no-stb: exit code $?"
    cat "$dir/no-stb.log"
    expected=$(sed -n 's/^STB_IMAGE_PATCHED_SHA256="\(.*\)"$/\1/p' "$setup")
    [ "$(sha256sum <"$cache/deps/$stb/include/stb_image.h" | cut -d ' ' -f 1)" = "$expected" ] ||
        fail "no-stb: the patched stb_image.h is not the one expected"
    [ -f "$cache/deps/$stb/.done" ] || fail "no-stb: the patched folder is not finished"
fi

# A copy of the set-up with its patches, to be changed.
tree="$dir/tree"
mkdir -p "$tree/scripts" "$tree/cmake"
cp "$setup" "$tree/scripts/setup.sh"
cp -r "$(dirname "$setup")/../cmake/patches" "$tree/cmake/"

# Failures: each ends with an ERROR line naming the step.
# name cache-preparation the-last-line's-start [set-up]
failure() {
    local name="$1" prepare="$2" line="$3" script="${4:-$setup}" out
    cache="$dir/$name"
    finished_cache "$cache"
    eval "$prepare"
    out="$(PATH="$dir/bin:$PATH" TORVANE_DEPS_CACHE="$cache" "$script" 2>&1)"
    rc=$?
    echo "$out"
    [ "$rc" -ne 0 ] || fail "$name: exit code 0"
    [[ "$(tail -1 <<<"$out")" == "$line"* ]] || fail "$name: the last line is not \"$line...\""
}
failure unusable-cache 'rm -rf "$cache"; : >"$cache"; cache="$cache/sub"' \
    "[setup] ERROR: preparing the cache folder $dir/unusable-cache/sub failed"
failure unwritable-prefixes 'mkdir "$cache/deps.cmake.tmp"' \
    "[setup] ERROR: writing $dir/unwritable-prefixes/deps.cmake failed"
# The system's header is not the one the patch was made for (as after an
# update of the package), the patch does not apply, or it makes another
# header: no patched folder is finished and the build is given no prefixes.
if [ -n "$stb_package" ]; then
    patches=$(sed -n 's/^STB_IMAGE_PATCHES="\([^"]*\)"$/\1/p' "$setup")
    patch_file=${patches%% *}
    header="stb_image.h of libstb-dev 0.0~test"
    sed -i 's/^STB_IMAGE_SHA256="./STB_IMAGE_SHA256="x/' "$tree/scripts/setup.sh"
    failure other-header 'rm -rf "${cache:?}/deps/$stb"' \
        "[setup] ERROR: $header has SHA-256" "$tree/scripts/setup.sh"
    cp "$setup" "$tree/scripts/setup.sh"
    cp "$tree/$patch_file" "$dir/patch"
    sed -i 's/^ \( *if ((int)(ioff + c.length)\) </ \1 <=/' "$tree/$patch_file"
    failure patch-does-not-apply 'rm -rf "${cache:?}/deps/$stb"' \
        "[setup] ERROR: $patch_file does not apply" "$tree/scripts/setup.sh"
    sed 's/z->idata may still be NULL/z->idata may be NULL/' "$dir/patch" >"$tree/$patch_file"
    failure other-result 'rm -rf "${cache:?}/deps/$stb"' \
        "[setup] ERROR: $header patched with $patches has SHA-256" "$tree/scripts/setup.sh"
    for name in other-header patch-does-not-apply other-result; do
        ls -d "$dir/$name/deps/$stb" 2>/dev/null && fail "$name: a patched folder was left"
        [ -e "$dir/$name/deps.cmake" ] && fail "$name: deps.cmake was written"
    done
fi

[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
