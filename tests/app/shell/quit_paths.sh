#!/usr/bin/env bash
# Runs inside the virtual X server: the program is quit in each of the ways a
# user or the system quits it, from the splash, the lobby and the pause menu.
# Each must end with exit code 0 and without a sanitizer report. Each place is
# waited for in the window's picture before the program is quit there.
#   quit_paths.sh GAME_FOLDER
set -uo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/window_steps.sh"
cd "$game"

# place: splash, lobby or pause; how: close (the window manager's close) or
# term (SIGTERM).
quit_once() {  # place how
    local place="$1" how="$2" rc
    ./torvane_Yrra >program.log 2>&1 &
    pid=$!
    fail() {
        cat program.log
        echo "FAIL: $how on the $place: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    drawn splash >/dev/null || fail "no splash picture came"
    if [ "$place" != splash ]; then
        to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
    fi
    if [ "$place" = pause ]; then
        press_until Escape bluish pause || fail "Escape opened no pause menu"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
    if [ "$how" = close ]; then
        python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close"
    else
        kill -TERM "$pid"
    fi
    ended || fail "the program did not end"
    wait "$pid"
    rc=$?
    if [ "$rc" -ne 0 ] || grep -qE "Sanitizer|runtime error" program.log; then
        fail "exit code $rc"
    fi
    echo "$how on the $place: exit code 0"
}

quit_once splash term
quit_once lobby term
quit_once pause term
quit_once lobby close
quit_once pause close
echo "PASS"
