#!/usr/bin/env bash
# Installs the built program and its data pack into a fresh sample installation
# and starts it there as a user would.
#   run_program_test.sh MODE MAKE_SAMPLE_INSTALL BUILD_DIR
# MODE: window (a real window under a virtual X server: it appears, a screenshot
# is taken, closing it ends the program with 0), batch (-sim without its
# runner), no-texts, no-pack (the start-up failures, exit code 1).
# Exit code 77 means skipped: no virtual X server here.
set -uo pipefail
mode="$1" make_sample="$2" build="$3"
here="$(cd "$(dirname "$0")" && pwd)"

game="$(mktemp -d "${TMPDIR:-/tmp}/yrra-e2e-XXXXXX")"
trap 'rm -rf "$game"' EXIT
"$make_sample" "$game" || { echo "FAIL: make_sample_install"; exit 1; }
cmake --install "$build" --prefix "$game" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
[ -x "$game/torvane_Yrra" ] || { echo "FAIL: torvane_Yrra was not installed"; exit 1; }
[ -f "$game/Yrra_data.pak" ] || { echo "FAIL: Yrra_data.pak was not installed"; exit 1; }

# Message boxes go to standard error so that nothing waits for a click.
export YRRA_MESSAGE_BOXES=stderr
export SDL_AUDIO_DRIVER=dummy
# Only matters for sanitizer builds.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

expect_failure() {  # message
    out="$(cd "$game" && SDL_VIDEO_DRIVER=offscreen timeout 60 ./torvane_Yrra 2>&1)"
    rc=$?
    echo "$out"
    [ "$rc" -eq 1 ] || { echo "FAIL: exit code $rc, expected 1"; exit 1; }
    grep -qF "Torvane Yrra: $1" <<<"$out" || { echo "FAIL: message not shown: $1"; exit 1; }
    echo "PASS"
    exit 0
}

case "$mode" in
no-texts)
    find "$game" -maxdepth 1 -iname 'torvex.exe' -delete
    find "$game" -maxdepth 1 -iname 'torvane_Yrra_strings.txt' -delete
    expect_failure "Torvane Yrra runs from your Torvane folder. Put torvane_Yrra.exe beside TORVEX.EXE and start it from there."
    ;;
no-pack)
    rm -f "$game/Yrra_data.pak"
    expect_failure "Torvane Yrra is missing Yrra_data.pak. Keep it beside torvane_Yrra.exe."
    ;;
window | batch)
    command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$here/window_session.sh" "$mode" "$game"
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
