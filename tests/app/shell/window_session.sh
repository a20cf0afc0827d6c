#!/usr/bin/env bash
# Runs inside the virtual X server: starts the program, checks its window,
# takes a screenshot and closes the window as a window manager would.
#   window_session.sh MODE GAME_FOLDER
# From the environment: YRRA_EXPECT_TITLE (the window title, default
# "Torvane"), YRRA_EXPECT_LOG (a line the program must have shown),
# YRRA_RESIZE_WINDOW (resize the window once it is up; it must live on) and
# YRRA_PRESS_F2 (F2 must show the developer overlay).
set -uo pipefail
mode="$1" game="$2"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/window_steps.sh"
cd "$game"

if [ "$mode" = frontend-walk ]; then
    exec "$here/frontend_walk.sh" "$game"
fi
if [ "$mode" = quit-paths ]; then
    exec "$here/quit_paths.sh" "$game"
fi
if [ "$mode" = slow-pictures ]; then
    exec "$here/quit_paths.sh" "$game" slow
fi
if [ "$mode" = padded-lobby ]; then
    exec "$here/quit_paths.sh" "$game" padded
fi
if [ "$mode" = many-textures ]; then
    exec "$here/quit_paths.sh" "$game" many
fi
if [ "$mode" = gpu-stop ] || [ "$mode" = gpu-stop-textures ]; then
    exec "$here/quit_paths.sh" "$game" "${mode/-stop/}"
fi
if [ "$mode" = lost-window ] || [ "$mode" = lost-display ]; then
    exec "$here/quit_paths.sh" "$game" "${mode#lost-}"
fi
if [ "$mode" = early-signals ]; then
    exec "$here/quit_paths.sh" "$game" early
fi
if [ "$mode" = stop-in-loads ] || [ "$mode" = settings-rewritten ]; then
    exec "$here/quit_paths.sh" "$game" "$mode"
fi
if [ "$mode" = stop-in-costly-loads ] || [ "$mode" = aimed-lookups ] || [ "$mode" = main-thread-loads ]; then
    exec "$here/quit_paths.sh" "$game" "$mode"
fi
if [ "$mode" = stuck-log ] || [ "$mode" = tostop-log ] || [ "$mode" = stalled-write ] || [ "$mode" = load-past-time ] ||
    [ "$mode" = focus-lost ] || [ "$mode" = period-end-files ]; then
    exec "$here/quit_paths.sh" "$game" "$mode"
fi

# The start sets its settings to the values the sample's quobe.ini holds: the
# file is never rewritten (a rewrite replaces it by a rename).
settings_before="$(stat -c '%i %y' Data/quobe.ini)"
./torvane_Yrra >program.log 2>&1 &
pid=$!
if ! find_window; then
    cat program.log
    echo "FAIL: no window appeared"
    kill "$pid" 2>/dev/null
    exit 1
fi
xdotool getwindowgeometry "$wid"
if [ -n "${YRRA_EXPECT_SCREEN:-}" ]; then
    # The whole window on the screen.
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    screen_w="${YRRA_EXPECT_SCREEN%x*}" screen_h="${YRRA_EXPECT_SCREEN#*x}"
    if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt "$screen_w" ] || [ $((Y + HEIGHT)) -gt "$screen_h" ]; then
        echo "FAIL: the window ${WIDTH}x${HEIGHT} at $X,$Y does not fit the ${YRRA_EXPECT_SCREEN} screen"
        kill "$pid"
        exit 1
    fi
fi
# The title is text 67 of the sample executable, as UTF-8.
expected_title="${YRRA_EXPECT_TITLE:-Torvane}"
title="$(xprop -id "$wid" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')"
[ -n "$title" ] || title="$(xdotool getwindowname "$wid")"
[ "$title" = "$expected_title" ] || { echo "FAIL: window title '$title', expected '$expected_title'"; kill "$pid"; exit 1; }
# size -> waits until the window has that size
sized() {
    local deadline=$((SECONDS + wait_bound))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(xdotool getwindowgeometry "$wid" 2>/dev/null | awk '/Geometry:/ {print $2}')" = "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
if [ -n "${YRRA_RESIZE_WINDOW:-}" ]; then
    for size in 800x600 1280x720; do
        xdotool windowsize "$wid" "${size%x*}" "${size#*x}"
        sized "$size" || break
    done
    kill -0 "$pid" 2>/dev/null || { cat program.log; echo "FAIL: the program ended when its window was resized"; exit 1; }
    sized 1280x720 || { echo "FAIL: the window did not take the size 1280x720"; kill "$pid"; exit 1; }
fi
import -window root "$game/screenshot.png" || { echo "FAIL: no screenshot"; kill "$pid"; exit 1; }
identify "$game/screenshot.png"
# The first splash bitmap is on show: the window's picture is not all black.
# A window that was just resized shows its picture again at the next present,
# which a loaded machine may deliver late: look until it comes.
deadline=$((SECONDS + wait_bound))
while :; do
    import -window "$wid" "$game/window.png" || { echo "FAIL: no window screenshot"; kill "$pid"; exit 1; }
    peak="$(convert "$game/window.png" -colorspace Gray -format "%[fx:maxima]" info:)"
    mean="$(convert "$game/window.png" -colorspace Gray -format "%[fx:mean]" info:)"
    awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' && break
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.2
done
echo "window picture: brightest $peak, mean $mean"
awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' || { echo "FAIL: the window shows no splash bitmap"; kill "$pid"; exit 1; }
[ -n "${YRRA_KEEP_SCREENSHOT:-}" ] && cp "$game/window.png" "$YRRA_KEEP_SCREENSHOT"
kill -0 "$pid" 2>/dev/null || { cat program.log; echo "FAIL: the program ended by itself"; exit 1; }
if [ -n "${YRRA_PRESS_F2:-}" ]; then
    # In the lobby, past the splash (where every key only moves it on), F2
    # opens the developer overlay's debug window: the classic face grey
    # appears on the picture.
    face_grey() { convert "$1" -fill black +opaque "rgb(192,192,192)" -fill white -opaque "rgb(192,192,192)" \
        -format "%[fx:int(mean*w*h)]" info:; }
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
    to_lobby || { echo "FAIL: no lobby picture after the splash (${lobby_picture:-none})"; kill "$pid"; exit 1; }
    overlay_shown() { [ "$(face_grey "$game/overlay.png")" -gt $(($(face_grey "$game/lobby.png") + 500)) ]; }
    send_keys F2
    came overlay_shown overlay >/dev/null || { echo "FAIL: F2 showed no overlay"; kill "$pid"; exit 1; }
    echo "face grey pixels: $(face_grey "$game/lobby.png") before F2, $(face_grey "$game/overlay.png") after"
    [ -n "${YRRA_KEEP_SCREENSHOT:-}" ] && cp "$game/overlay.png" "$YRRA_KEEP_SCREENSHOT"
fi

python3 "$here/close_window.py" "$wid" || { echo "FAIL: could not ask the window to close"; kill "$pid"; exit 1; }
if ! ended; then
    kill "$pid"
    echo "FAIL: the program did not end after its window was closed"
    exit 1
fi
wait "$pid"
rc=$?
cat program.log
[ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc, expected 0"; exit 1; }
if [ "$mode" = window ] && [ "$(stat -c '%i %y' Data/quobe.ini)" != "$settings_before" ]; then
    echo "FAIL: a start that changed no setting rewrote Data/quobe.ini"
    exit 1
fi
# Nothing about a match is said while none runs.
if grep -qF "The HUD's team panels" program.log; then
    echo "FAIL: the log speaks of a match that does not run"
    exit 1
fi
if [ -n "${YRRA_EXPECT_LOG:-}" ]; then
    grep -qxF "$YRRA_EXPECT_LOG" program.log || { echo "FAIL: message not shown: $YRRA_EXPECT_LOG"; exit 1; }
fi
echo "PASS"
