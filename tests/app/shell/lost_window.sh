#!/usr/bin/env bash
# Runs inside the virtual X server: the program loses its window or its
# display from outside, as a window manager's kill of the window or a server
# that ends does. Xlib then ends the program with exit(1): each case must end
# with that status, never with a crash or a sanitizer report.
#   lost_window.sh GAME_FOLDER window|display
# window: the window destroyed in the lobby, then in a running match.
# display: the X server (YRRA_XVFB_PID, from under_xvfb.sh) ends under a
# running match; nothing can use the display after it.
set -uo pipefail
game="$1" what="$2"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/window_steps.sh"
cd "$game"

lose_once() {  # place (lobby or match)
    local place="$1" rc
    ./torvane_Yrra >program.log 2>&1 &
    pid=$!
    fail() {
        cat program.log
        echo "FAIL: the $what lost in the $place: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    drawn splash >/dev/null || fail "no splash picture came"
    to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
    if [ "$place" = match ]; then
        to_match || fail "no running match came"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
    if [ "$what" = window ]; then
        # Destroys the window, which the program is not asked about.
        xdotool windowclose "$wid"
    else
        kill -TERM "$YRRA_XVFB_PID"
    fi
    ended || fail "the program did not end"
    wait "$pid"
    rc=$?
    if [ "$rc" -ne 1 ] || grep -qE "Sanitizer|runtime error" program.log; then
        fail "exit code $rc, expected 1"
    fi
    echo "the $what lost in the $place: exit code 1"
}

case "$what" in
window)
    lose_once lobby
    lose_once match
    ;;
display)
    [ -n "${YRRA_XVFB_PID:-}" ] || { echo "FAIL: no virtual X server to stop"; exit 1; }
    lose_once match
    ;;
*)
    echo "unknown case $what"
    exit 2
    ;;
esac
echo "PASS"
