#!/usr/bin/env bash
# Measures from outside what the program's screens cost: the whole process's
# CPU time over 10 s (from /proc/PID/stat before and after) in the idle lobby,
# in a match paused with the Pause key and in a running match, and the frames
# a second the program logs (YRRA_LOG_FRAME_RATE=1) in the running match.
# Runs the installed program in a fresh sample installation under a virtual X
# server of the given size (default 1920 x 1080, where the window opens at
# 1920 x 1080; 1280x720 gives a 1280 x 720 window), keys only. Not a test: the
# figures go to docs/performance.md.
#   scripts/measure_idle.sh [BUILD_DIR] [SCREEN, e.g. 1280x720]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = inner ]; then
    cd "$2"
    export YRRA_LOG_FRAME_RATE=1
    ./torvane_Yrra >program.log 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null' EXIT
    wid=""
    for _ in $(seq 100); do
        wid="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)"
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { cat program.log; echo "no window appeared"; exit 1; }
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 1
    size="$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }')"
    echo "window $size"
    # Its bottom right corner, where the pointer stays out of the way.
    corner_x=$((${size%x*} - 10))
    corner_y=$((${size#*x} - 10))
    press() { xdotool key --window "$wid" "$1"; sleep "${2:-1.5}"; }
    cpu() {  # what
        local a b hz
        hz="$(getconf CLK_TCK)"
        a="$(awk '{print $14 + $15}' /proc/"$pid"/stat)"
        sleep 10
        b="$(awk '{print $14 + $15}' /proc/"$pid"/stat)"
        awk -v a="$a" -v b="$b" -v hz="$hz" -v what="$1" -v t="$(ls /proc/"$pid"/task | wc -l)" \
            'BEGIN { printf "%-14s %5.1f %% of a core over 10 s, %d threads\n", what, (b - a) / hz / 10 * 100, t }'
    }
    xdotool mousemove --window "$wid" "$corner_x" "$corner_y"
    for _ in 1 2 3; do press space 0.7; done
    xdotool mousemove --window "$wid" "$corner_x" "$corner_y"
    sleep 2
    cpu "lobby"
    grep -F 'Frames: ' program.log | tail -1
    xdotool mousemove --window "$wid" "$corner_x" "$corner_y"
    press Return
    press Tab 0.5
    press Return 2
    press Return 4
    xdotool mousemove --window "$wid" "$corner_x" "$corner_y"
    sleep 2
    cpu "running match"
    grep -F 'Frames: ' program.log | tail -1
    press Pause
    cpu "paused match"
    grep -F 'Frames: ' program.log | tail -1
    grep -F 'renderer' program.log || true
    exit 0
fi

build="${1:-$root/build}"
screen="${2:-1920x1080}"
game="$(mktemp -d "${TMPDIR:-/tmp}/yrra-measure-XXXXXX")"
trap 'rm -rf "$game"' EXIT
"$build/tools/make_sample_install" "$game" >/dev/null
cmake --install "$build" --prefix "$game" >/dev/null
export SDL_AUDIO_DRIVER="${SDL_AUDIO_DRIVER:-dummy}"
xvfb-run -a -s "-screen 0 ${screen}x24" "$0" inner "$game"
