#!/usr/bin/env bash
# Runs a command under a virtual X server of its own, once the server answers.
#   under_xvfb.sh [-s WIDTHxHEIGHT] PROGRAM [ARGS...]
# Exit code 77 means skipped.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
screen=1920x1080
if [ "${1:-}" = -s ]; then
    screen="$2"
    shift 2
fi
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
command -v xdpyinfo >/dev/null || { echo "SKIP: xdpyinfo is not installed"; exit 77; }
# Only matters for sanitizer builds.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

state="$(mktemp -d "${TMPDIR:-/tmp}/yrra-xvfb-XXXXXX")"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The server takes a free display number itself and writes it once it accepts
# connections, so that servers started side by side (other test runs on the
# same machine) never take the same one. It does not reset when its last
# client leaves: the probe below is one, and a program connecting while the
# server resets may find no display.
: >"$state/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$state/display" 2>"$state/xvfb.log" &
xvfb_pid=$!
display=""
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        cat "$state/xvfb.log"
        echo "FAIL: the virtual X server ended at its start"
        exit 1
    fi
    # The number is complete once its line has ended (read fails before).
    if [ -z "$display" ] && read -r number <"$state/display" 2>/dev/null; then
        display=":$number"
    fi
    [ -n "$display" ] && xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
done
if [ -z "$display" ] || ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    cat "$state/xvfb.log"
    echo "FAIL: the virtual X server did not answer within 60 s"
    exit 1
fi
unset WAYLAND_DISPLAY
export DISPLAY="$display"
# For a test that stops the server under the program.
export YRRA_XVFB_PID="$xvfb_pid"
run() {
    "$@" 2>&1 | tee "$state/output"
    return "${PIPESTATUS[0]}"
}
run "$@"
rc=$?
# In a sanitizer build, LeakSanitizer's own tracer can crash while it stops
# the program's threads for the leak check at exit: a fault of the tool that
# reports no leak, and says nothing of the program. Such a run is made once
# more; a leak it reports, or any other failure, stands.
if [ "$rc" -ne 0 ] && grep -q "^Tracer caught signal" "$state/output" &&
    grep -q "LeakSanitizer has encountered a fatal error" "$state/output"; then
    echo "NOTE: LeakSanitizer's tracer crashed at the leak check on exit; running once more"
    run "$@"
    rc=$?
fi
exit "$rc"
