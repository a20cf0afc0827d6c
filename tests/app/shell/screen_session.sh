#!/usr/bin/env bash
# The installed program in a fresh sample installation, in a real window under
# a virtual X server of 1280 x 1024, driven by keys and clicks and watched from
# outside.
#   screen_session.sh MODE MAKE_SAMPLE_INSTALL BUILD_DIR
# MODE:
#   box-signals     no sound device: while the start-up's box about it is
#                   open, SIGTERM (and in a second run SIGINT) ends the program
#                   with exit code 0 and takes the box with it
#   match-frames    a match draws: the program's frame log shows frames
#                   presented and ticks; where the only Vulkan device is a
#                   processor's, the software renderer draws by default
#   paused-overlay  with the match paused by the Pause key, a click on a tab of
#                   the debug window (F2) opens that tab
#   still-log       the lobby drawing its lights, then standing still while
#                   the window has no focus: the frame log's figure follows,
#                   down to nothing a second when nothing is presented
# Exit code 77 means skipped.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = inner ]; then
    mode="$2" game="$3"
    cd "$game"
    pid="" wid=""
    . "$here/window_steps.sh"
    fail() {
        cat program.log 2>/dev/null
        echo "FAIL: $1"
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    start() {  # with the environment as set
        ./torvane_Yrra >program.log 2>&1 &
        pid=$!
    }
    window() {
        find_window || fail "no window appeared"
        xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
        settled first >/dev/null || fail "no picture came"
    }
    # The key, then a moment, then a picture that has stopped changing: a
    # loaded machine only makes the wait longer.
    press() {  # key [seconds]
        xdotool key --window "$wid" "$1"
        sleep "${2:-1.5}"
        settled after >/dev/null || fail "no picture after $1"
    }
    # Past the splash into the lobby, through the lounge's arena door and the
    # drome exterior into a running match; the pointer rests out of the way.
    to_match() {
        xdotool mousemove --window "$wid" 1270 710
        for _ in 1 2 3; do press space 0.7; done
        press Return
        press Tab 0.5
        press Return 2
        press Return 4
        xdotool mousemove --window "$wid" 1270 710
        sleep 0.5
    }
    wait_end() {  # what -> the exit code, or fails
        for _ in $(seq 1200); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && fail "$1: the program did not end"
        wait "$pid"
    }
    close() {
        python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close"
        wait_end "closing the window"
        rc=$?
        [ "$rc" -eq 0 ] || fail "exit code $rc after closing the window"
    }

    case "$mode" in
    box-signals)
        # A driver SDL does not have: the sound device cannot be opened.
        export SDL_AUDIO_DRIVER=none-such
        unset YRRA_MESSAGE_BOXES
        for sig in TERM INT; do
            # Started from a script, a background job ignores SIGINT; a
            # terminal's Ctrl+C reaches a program that does not.
            env --default-signal=INT ./torvane_Yrra >program.log 2>&1 &
            pid=$!
            box=""
            # The box is a window of its own, made by a process of SDL's.
            for _ in $(seq 1200); do
                main="$(xdotool search --pid "$pid" 2>/dev/null)"
                children="$(cat /proc/"$pid"/task/*/children 2>/dev/null)"
                if [ -n "$children" ] && [ -n "$main" ]; then
                    box="$(xwininfo -root -tree | grep -F '"Torvane' | grep -v "^ *$(printf '0x%x' "$main") " | head -1)"
                fi
                [ -n "$box" ] && break
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            [ -n "$box" ] || fail "no box about the sound device appeared"
            echo "the box: $box"
            sleep 0.5
            kill -"$sig" "$pid"
            wait_end "SIG$sig with the box open"
            rc=$?
            [ "$rc" -eq 0 ] || fail "SIG$sig with the box open: exit code $rc, expected 0"
            for child in $children; do
                kill -0 "$child" 2>/dev/null && fail "SIG$sig: the box's process $child lives on"
            done
            echo "SIG$sig with the box open: exit code 0, the box gone"
        done
        ;;
    match-frames)
        export YRRA_LOG_FRAME_RATE=1
        start
        window
        to_match
        sleep 11
        frames="$(grep -F 'Frames: ' program.log | tail -2)"
        echo "$frames"
        first="$(sed -n '1s/.* \([0-9]*\) presented.*/\1/p' <<<"$frames")"
        last="$(sed -n '2s/.* \([0-9]*\) presented.*/\1/p' <<<"$frames")"
        [ -n "$first" ] && [ -n "$last" ] || fail "no frame log"
        [ "$last" -gt "$first" ] || fail "the match presented no frame in five seconds"
        grep -q ' [1-9][0-9]* ticks a second' <<<"$frames" || fail "the match did not tick"
        if command -v vulkaninfo >/dev/null; then
            kinds="$(vulkaninfo --summary 2>/dev/null | sed -n 's/.*deviceType *= *//p' | sort -u)"
            if [ "$kinds" = PHYSICAL_DEVICE_TYPE_CPU ]; then
                grep -qF "the software renderer draws" program.log ||
                    fail "on a processor's Vulkan device the match did not draw with the software renderer"
                echo "only a processor's Vulkan device: the software renderer draws"
            fi
        fi
        close
        ;;
    still-log)
        export YRRA_LOG_FRAME_RATE=1
        start
        window
        xdotool mousemove --window "$wid" 1270 710
        for _ in 1 2 3; do press space 0.7; done
        # Five seconds of the lobby's lights, then none: the focus goes to the
        # root window, and a window without focus draws nothing.
        sleep 6
        grep -F 'Frames: ' program.log | tail -1
        xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' | head -1)" 2>/dev/null ||
            xdotool windowfocus "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
        sleep 11.5
        frames="$(grep -F 'Frames: ' program.log | tail -2)"
        echo "$frames"
        first="$(sed -n '1s/.* \([0-9]*\) presented.*/\1/p' <<<"$frames")"
        last="$(sed -n '2s/.* \([0-9]*\) presented.*/\1/p' <<<"$frames")"
        rate="$(sed -n '2s/Frames: \([0-9.]*\) a second.*/\1/p' <<<"$frames")"
        [ -n "$first" ] && [ -n "$last" ] && [ -n "$rate" ] || fail "no frame log"
        [ "$last" -eq "$first" ] || fail "frames were presented without focus; the test needs a still screen"
        awk -v r="$rate" 'BEGIN { exit !(r == 0) }' ||
            fail "nothing was presented for five seconds, yet the log says $rate frames a second"
        xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
        close
        ;;
    paused-overlay)
        start
        window
        to_match
        press Pause
        press F2
        # The debug window's tab bar is just below the menu strip: the Timing
        # tab is the third, and its contents differ from the Graphics tab's.
        tab_area() { import -window "$wid" -crop 560x330+20+110 "$game/$1.png" || fail "no screenshot"; }
        tab_area graphics
        # As a hand does it: onto the tab, a moment, the click.
        xdotool mousemove --window "$wid" 220 95
        sleep 0.3
        xdotool click 1
        sleep 1.5
        tab_area timing
        changed="$(compare -metric AE graphics.png timing.png null: 2>&1)"
        echo "pixels changed by the click on the Timing tab: $changed"
        [ "${changed%%.*}" -gt 2000 ] 2>/dev/null || fail "the click on the tab did nothing while the match is paused"
        close
        ;;
    *)
        echo "unknown mode $mode"
        exit 2
        ;;
    esac
    echo "PASS"
    exit 0
fi

mode="$1" make_sample="$2" build="$3"
game="$(mktemp -d "${TMPDIR:-/tmp}/yrra-screen-XXXXXX")"
trap 'rm -rf "$game"' EXIT
"$make_sample" "$game" >/dev/null || { echo "FAIL: make_sample_install"; exit 1; }
cmake --install "$build" --prefix "$game" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
export YRRA_MESSAGE_BOXES=stderr SDL_AUDIO_DRIVER=dummy
"$here/under_xvfb.sh" -s 1280x1024 "$0" inner "$mode" "$game"
