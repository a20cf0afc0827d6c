#!/usr/bin/env bash
# The same batch run from two builds of the program (gcc and clang) must write
# the same CSV bytes. Skipped (77) when the second build has no program.
#   sim_compilers.sh MAKE_SAMPLE_INSTALL BUILD_DIR OTHER_BUILD_DIR
set -uo pipefail
make_sample="$1" build="$2" other="$3"
[ -x "$other/torvane_Yrra" ] && [ -f "$other/Yrra_data.pak" ] || {
    echo "SKIP: no program in $other (configure it with the other compiler and build torvane_Yrra and yrra_data_pak)"
    exit 77
}
root="$(mktemp -d "${TMPDIR:-/tmp}/yrra-compilers-XXXXXX")"
trap 'rm -rf "$root"' EXIT
export SDL_VIDEO_DRIVER=offscreen SDL_AUDIO_DRIVER=dummy YRRA_MESSAGE_BOXES=stderr
for b in "$build" "$other"; do
    game="$root/$(basename "$b")"
    "$make_sample" "$game" >/dev/null || { echo "FAIL: make_sample_install"; exit 1; }
    cmake --install "$b" --prefix "$game" >/dev/null || { echo "FAIL: cmake --install $b"; exit 1; }
    (cd "$game" && timeout 300 ./torvane_Yrra -sim 0 1 3 11 shipped "$root/$(basename "$b").csv") ||
        { echo "FAIL: the run of $b"; exit 1; }
done
cmp "$root/$(basename "$build").csv" "$root/$(basename "$other").csv" || { echo "FAIL: the builds differ"; exit 1; }
echo "PASS"
