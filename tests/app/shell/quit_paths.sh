#!/usr/bin/env bash
# Runs inside the virtual X server: the program is quit in each of the ways a
# user or the system quits it, from the splash, the lobby and the pause menu.
# Each must end with exit code 0 and without a sanitizer report.
#   quit_paths.sh GAME_FOLDER
set -uo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
cd "$game"

# place: splash, lobby or pause; how: close (the window manager's close) or
# term (SIGTERM).
quit_once() {  # place how
    local place="$1" how="$2" pid wid="" rc
    ./torvane_Yrra >program.log 2>&1 &
    pid=$!
    for _ in $(seq 300); do
        wid="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)"
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$wid" ] || { cat program.log; echo "FAIL: no window appeared"; kill "$pid"; exit 1; }
    sleep 1
    if [ "$place" != splash ]; then
        for _ in 1 2 3; do xdotool key --window "$wid" space; sleep 0.7; done
    fi
    if [ "$place" = pause ]; then
        xdotool key --window "$wid" Escape
        sleep 1
    fi
    kill -0 "$pid" 2>/dev/null || { cat program.log; echo "FAIL: the program ended by itself"; exit 1; }
    if [ "$how" = close ]; then
        python3 "$here/close_window.py" "$wid" || { echo "FAIL: could not ask the window to close"; kill "$pid"; exit 1; }
    else
        kill -TERM "$pid"
    fi
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        echo "FAIL: $how on the $place: the program did not end"
        exit 1
    fi
    wait "$pid"
    rc=$?
    if [ "$rc" -ne 0 ] || grep -qE "Sanitizer|runtime error" program.log; then
        cat program.log
        echo "FAIL: $how on the $place: exit code $rc"
        exit 1
    fi
    echo "$how on the $place: exit code 0"
}

quit_once splash term
quit_once lobby term
quit_once pause term
quit_once lobby close
quit_once pause close
echo "PASS"
