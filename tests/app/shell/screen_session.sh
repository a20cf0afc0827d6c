#!/usr/bin/env bash
# The installed program in a fresh sample installation, in a real window under
# a virtual X server of 1280 x 1024, driven by keys and clicks and watched from
# outside.
#   screen_session.sh MODE MAKE_SAMPLE_INSTALL BUILD_DIR
# MODE:
#   box-signals     no sound device: while the start-up's box about it is
#                   open, SIGTERM (and in a second run SIGINT) ends the program
#                   with exit code 0 and takes the box with it
#   box-set-up      no sound device, and a dialog tool on the path that takes
#                   its time: a stop signal while SDL asks the tool its
#                   version, and SIGTERM while the tool shows the box, end
#                   the program within 6 s with exit code 0, and no box
#                   follows or stays
#   box-close       no sound device: the window's close while the start-up's
#                   box about it is open (SDL's own, or a dialog tool's that
#                   stalls at its version or at its box), and then while the
#                   quit prompt is open, ends the program within 2 s with exit
#                   code 0 and takes the box with it
#   career-close    the career file locked by another program: the box about
#                   the period end's failed write is answered, then the
#                   window's close ends the program within 2 s with exit code
#                   0, the box about the figures lost at the end going to
#                   standard error
#   view-size       with ScreenSize=6 stored, = and then - in a running match
#                   store 5: the match starts at the stored size, = keeps the
#                   largest and - steps down from it; five more - store 0 and
#                   draw the view at half of each side, centred, the band
#                   around it plain; six = store 6 and fill the window again
#   view-size-gpu   view-size with the GPU renderer on any device (a
#                   processor's Vulkan driver too): the band is its black
#   match-frames    a match draws: the program's frame log shows frames
#                   presented and ticks; where the only Vulkan device is a
#                   processor's, the software renderer draws by default
#   starved-keys    match-frames with the program stopped for three seconds
#                   at each key on the way (YRRA_STALL_KEYS), as a loaded
#                   machine may leave it without a processor: each key still
#                   reaches the screen it is meant for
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
    # The pointer rests out of the way: a control under it would take the
    # keys' focus.
    window() {
        find_window || fail "no window appeared"
        xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
        xdotool mousemove --window "$wid" 1270 710
        drawn first >/dev/null || fail "no picture came"
    }
    # Past the splash into the lobby, through the lounge's arena door and the
    # drome exterior into a running match, each key once the screen it is
    # meant for is up.
    to_running_match() {
        to_lobby || fail "no lobby picture after the splash (${lobby_picture:-none})"
        to_match || fail "no running match came"
    }
    frame_lines() { grep -cF 'Frames: ' program.log; }
    stored_size() { sed -n 's/^ScreenSize=\([0-9]*\).*/\1/p' Data/quobe.ini; }
    # size -> waits until the settings hold that view size; false after the bound.
    stored_as() {
        local deadline=$((SECONDS + wait_bound))
        until [ "$(stored_size)" = "$1" ]; do
            kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
            [ "$SECONDS" -lt "$deadline" ] || return 1
            sleep 0.2
        done
    }
    # picture geometry -> the spread (standard deviation, in thousandths) of
    # the grey levels of that part of the picture: 0 for a plain colour.
    spread() { convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:int(1000*standard_deviation)]" info:; }
    # name geometry -> waits until that part of the window's picture is plain
    # (spread at most 3) in two pictures in a row; its spread in spread.
    plain_band() {
        local deadline=$((SECONDS + wait_bound)) held=0
        while [ "$SECONDS" -lt "$deadline" ]; do
            kill -0 "$pid" 2>/dev/null || return 1
            if shot "$1" >/dev/null && spread="$(spread "$game/$1.png" "$2")"; then
                if [ "$spread" -le 3 ]; then
                    held=$((held + 1))
                    [ "$held" -ge 2 ] && return 0
                else
                    held=0
                fi
            fi
            sleep 0.2
        done
        return 1
    }
    # name geometry -> waits until that part of the window's picture shows
    # the scene (spread above 20); its spread in spread.
    scene_band() {
        local deadline=$((SECONDS + wait_bound))
        while [ "$SECONDS" -lt "$deadline" ]; do
            kill -0 "$pid" 2>/dev/null || return 1
            if shot "$1" >/dev/null && spread="$(spread "$game/$1.png" "$2")" && [ "$spread" -gt 20 ]; then
                return 0
            fi
            sleep 0.2
        done
        return 1
    }
    # count -> waits until the frame log has that many lines.
    logged() {
        local deadline=$((SECONDS + wait_bound))
        while [ "$(frame_lines)" -lt "$1" ]; do
            kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
            [ "$SECONDS" -lt "$deadline" ] || fail "the frame log stopped at $(frame_lines) lines"
            sleep 0.2
        done
    }
    # from count -> the two lines of the frame log after the first FROM.
    frame_pair() { grep -F 'Frames: ' program.log | sed -n "$(($1 + 1)),$(($1 + 2))p"; }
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

    # what [title] -> a box of the program's on show (a window of its own,
    # made by a process of SDL's, beside the program's window), by default one
    # whose title begins with the program's name: its line of xwininfo in
    # box, the program's window in main, the box's processes in children.
    wait_box() {
        local title="${2:-Torvane}"
        box=""
        for _ in $(seq 1200); do
            main="$(xdotool search --pid "$pid" 2>/dev/null | head -1)"
            children="$(cat /proc/"$pid"/task/*/children 2>/dev/null)"
            if [ -n "$children" ] && [ -n "$main" ]; then
                box="$(xwininfo -root -tree | grep -F "\"$title" | grep -v "^ *$(printf '0x%x' "$main") " | head -1)"
            fi
            [ -n "$box" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$box" ] || fail "no box $1 appeared"
        echo "the box: $box"
    }
    # what -> the program's window asked to close; fails unless the program
    # ends within 2 s (YRRA_CLOSE_BOUND_TENTHS tenths) with exit code 0 and no
    # box's process left.
    close_ends_within_bound() {
        local tenths=0 bound="${YRRA_CLOSE_BOUND_TENTHS:-20}" rc child
        python3 "$here/close_window.py" "$main" || fail "could not ask the window to close"
        while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$bound" ]; do
            sleep 0.1
            tenths=$((tenths + 1))
        done
        if kill -0 "$pid" 2>/dev/null; then
            xwininfo -root -tree | grep -vF '(has no name)' | grep -F '"'
            fail "$1: still running $bound tenths of a second after the close"
        fi
        wait "$pid"
        rc=$?
        [ "$rc" -eq 0 ] || fail "$1: exit code $rc after the close, expected 0"
        for child in $children; do
            kill -0 "$child" 2>/dev/null && fail "$1: the box's process $child lives on"
        done
        echo "$1: the close ended the program within $tenths tenths of a second, exit code 0"
    }

    # A dialog tool on the path that stalls where YRRA_TOOL_STALLS tells: its
    # version, or its box. Its calls go to YRRA_TOOL_CALLS.
    stalling_tool() {
        tools="$game/tools"
        mkdir -p "$tools"
        cat >"$tools/zenity" <<'TOOL'
#!/bin/sh
echo "$*" >>"$YRRA_TOOL_CALLS"
case "$1" in
--version) [ "$YRRA_TOOL_STALLS" = version ] && exec sleep 300; echo 3.44.0 ;;
*) exec sleep 300 ;;
esac
TOOL
        chmod +x "$tools/zenity"
        export PATH="$tools:$PATH" YRRA_TOOL_CALLS="$game/tool_calls.txt"
    }

    case "$mode" in
    box-close)
        export SDL_AUDIO_DRIVER=none-such
        unset YRRA_MESSAGE_BOXES
        start
        wait_box "about the sound device"
        sleep 0.5
        close_ends_within_bound "the box about the sound device open"
        # The same with the dialog tool stalled as SDL asks its version, and
        # as it shows the box: the tool's process, and the box SDL shows
        # itself after a version it did not get, go with the close.
        stalling_tool
        for stalls in version box; do
            rm -f "$YRRA_TOOL_CALLS"
            YRRA_TOOL_STALLS="$stalls" start
            for _ in $(seq 1200); do
                main="$(xdotool search --pid "$pid" 2>/dev/null | head -1)"
                if [ -n "$main" ]; then
                    [ "$stalls" = version ] && [ -s "$YRRA_TOOL_CALLS" ] && break
                    [ "$stalls" = box ] && grep -qv -- '--version' "$YRRA_TOOL_CALLS" 2>/dev/null && break
                fi
                kill -0 "$pid" 2>/dev/null || fail "the tool stalled at its $stalls: the program ended before the box"
                sleep 0.05
            done
            [ -s "$YRRA_TOOL_CALLS" ] || fail "SDL did not ask the dialog tool"
            children="$(cat /proc/"$pid"/task/*/children 2>/dev/null)"
            close_ends_within_bound "the dialog tool stalled at its $stalls"
        done
        # The quit prompt, opened by a click in the lobby's pause menu: a box
        # shown while the click's event is handled.
        export SDL_AUDIO_DRIVER=dummy PATH="${PATH#"$tools:"}"
        start
        window
        to_lobby || fail "no lobby picture after the splash (${lobby_picture:-none})"
        send_keys Escape
        settled_as bluish pause >/dev/null || fail "Escape opened no pause menu"
        # Its quit button, at (163, 267) of the 640 x 480 picture, shown 960 x
        # 720 in the middle of the 1280 x 720 window.
        xdotool mousemove --window "$wid" 460 420
        sleep 0.3
        xdotool click 1
        wait_box "asking whether to quit" Quit
        sleep 0.5
        close_ends_within_bound "the quit prompt open"
        ;;
    career-close)
        unset YRRA_MESSAGE_BOXES
        # Periods of a second: the first ends soon after the match starts.
        sed -i 's/^PeriodLength=.*/PeriodLength=1000\r/' Data/quobe.ini
        grep -q '^PeriodLength=1000' Data/quobe.ini || fail "no period length in the settings"
        # Another program holds the career file's lock all along.
        python3 -c 'import fcntl, os, sys, time
fcntl.flock(os.open(sys.argv[1], os.O_RDWR | os.O_CREAT), fcntl.LOCK_EX)
time.sleep(600)' torvane_Yrra_career.txt.lock >/dev/null 2>&1 &
        locker=$!
        trap 'kill "$locker" 2>/dev/null' EXIT
        for _ in $(seq 600); do
            flock -n torvane_Yrra_career.txt.lock true || break
            sleep 0.1
        done
        flock -n torvane_Yrra_career.txt.lock true && fail "the career file's lock was not taken"
        start
        window
        to_lobby || fail "no lobby picture after the splash (${lobby_picture:-none})"
        # The period may end, and its box stop the pictures, before the match
        # is seen moving: the box is what counts.
        to_match || echo "the match was not seen moving before its period's end"
        wait_box "about the career file"
        # Answered: Return on the box presses its only button.
        boxwid="$(awk '{ print $1 }' <<<"$box")"
        xdotool windowfocus --sync "$boxwid" 2>/dev/null
        xdotool key --window "$boxwid" Return
        for _ in $(seq 1200); do
            xwininfo -root -tree | grep -qF "$boxwid " || break
            sleep 0.1
        done
        xwininfo -root -tree | grep -qF "$boxwid " && fail "Return did not answer the box"
        grep -qF "could not be saved" program.log && fail "the first box went to standard error"
        close_ends_within_bound "the career file locked"
        grep -F "could not be saved" program.log | grep -qF "They are lost." ||
            fail "the box about the figures lost did not go to standard error"
        ;;
    view-size | view-size-gpu)
        grep -q '^ScreenSize=6' Data/quobe.ini || fail "the settings do not hold ScreenSize=6"
        if [ "$mode" = view-size-gpu ]; then
            # The GPU renderer on any device, a processor's Vulkan driver too:
            # its frame is cleared black, where the software frame is grey.
            sed -i 's/^Renderer=.*/Renderer=2\r/' Data/quobe.ini
            grep -q '^Renderer=2' Data/quobe.ini || fail "no renderer in the settings"
        fi
        start
        window
        to_running_match
        send_keys equal
        send_keys minus
        deadline=$((SECONDS + wait_bound))
        while grep -q '^ScreenSize=6' Data/quobe.ini && [ "$SECONDS" -lt "$deadline" ]; do
            kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
            sleep 0.2
        done
        stored="$(sed -n 's/^ScreenSize=\([0-9]*\).*/\1/p' Data/quobe.ini)"
        [ "$stored" = 5 ] || fail "= and then - in a match left ScreenSize=$stored stored, expected 5"
        echo "= and then - in a match: ScreenSize=5 stored"
        # Five more - (six from the stored 6): the view takes half of each
        # side of the 1280 x 720 frame, centred (320, 180 to 960, 540); the
        # band around it shows the frame's plain clear, not the scene.
        # The bands left and right of it: a view that spills past its
        # rectangle does so to the right and below.
        band=300x280+10+230 right=300x280+970+230 view=620x280+330+230
        send_keys minus minus minus minus minus
        stored_as 0 || fail "six - from 6 left ScreenSize=$(stored_size) stored, expected 0"
        plain_band small "$band" || fail "at size 0 the band around the view still shows the scene (spread $spread)"
        plain_band small "$right" || fail "at size 0 the band right of the view shows the scene (spread $spread)"
        [ "$(spread "$game/small.png" "$view")" -gt 20 ] || fail "at size 0 the centre shows no scene"
        if [ "$mode" = view-size-gpu ]; then
            black="$(convert "$game/small.png" -crop "$band" +repage -resize 1x1\! -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:)"
            [ "$black" = "0 0 0" ] || fail "the band is $black, not the GPU frame's black: the GPU did not draw"
        fi
        echo "six -: ScreenSize=0 stored, the view half of each side and centred, the band plain"
        send_keys equal equal equal equal equal equal
        stored_as 6 || fail "six = from 0 left ScreenSize=$(stored_size) stored, expected 6"
        scene_band large "$band" || fail "back at size 6 the band shows no scene (spread $spread)"
        echo "six =: ScreenSize=6 stored, the view fills the window again"
        close
        ;;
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
    box-set-up)
        export SDL_AUDIO_DRIVER=none-such
        unset YRRA_MESSAGE_BOXES
        stalling_tool
        for run in version:TERM version:INT version:HUP box:TERM; do
            stalls="${run%:*}" sig="${run#*:}"
            rm -f "$YRRA_TOOL_CALLS"
            YRRA_TOOL_STALLS="$stalls" env --default-signal=INT ./torvane_Yrra >program.log 2>&1 &
            pid=$!
            # The tool is asked: the stall has begun.
            for _ in $(seq 1200); do
                [ "$stalls" = version ] && [ -s "$YRRA_TOOL_CALLS" ] && break
                [ "$stalls" = box ] && grep -qv -- '--version' "$YRRA_TOOL_CALLS" 2>/dev/null && break
                kill -0 "$pid" 2>/dev/null || fail "$run: the program ended before the box"
                sleep 0.05
            done
            [ -s "$YRRA_TOOL_CALLS" ] || fail "$run: SDL did not ask the dialog tool"
            children="$(cat /proc/"$pid"/task/*/children 2>/dev/null)"
            kill -"$sig" "$pid"
            tenths=0
            while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt 60 ]; do
                sleep 0.1
                tenths=$((tenths + 1))
            done
            if kill -0 "$pid" 2>/dev/null; then
                xwininfo -root -tree | grep -F '"Torvane'
                fail "$run: SIG$sig as the box was set up: still running 6 s after it"
            fi
            wait "$pid"
            rc=$?
            [ "$rc" -eq 0 ] || fail "$run: SIG$sig as the box was set up: exit code $rc, expected 0"
            for child in $children; do
                kill -0 "$child" 2>/dev/null && fail "$run: the box's process $child lives on"
            done
            echo "$run: SIG$sig as the box was set up: exit code 0 within $tenths tenths of a second"
        done
        ;;
    match-frames | starved-keys)
        [ "$mode" = starved-keys ] && YRRA_STALL_KEYS=3
        export YRRA_LOG_FRAME_RATE=1
        start
        window
        to_running_match
        # The two lines after the match was seen running: the second tells
        # of five seconds of play.
        seen="$(frame_lines)"
        logged $((seen + 2))
        frames="$(frame_pair "$seen")"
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
        to_lobby || fail "no lobby picture after the splash (${lobby_picture:-none})"
        # A line of the lobby's lights, then none: the focus goes to the root
        # window, and a window without focus draws nothing.
        logged $(($(frame_lines) + 1))
        grep -F 'Frames: ' program.log | tail -1
        xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' | head -1)" 2>/dev/null ||
            xdotool windowfocus "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
        # The first line after the change may come before the program has
        # taken it (its next frame); then the next two tell of five seconds
        # all without focus.
        seen="$(frame_lines)"
        logged $((seen + 2))
        frames="$(frame_pair "$seen")"
        if [ "$(sed -n 's/.* \([0-9]*\) presented.*/\1/p' <<<"$frames" | uniq | wc -l)" -ne 1 ]; then
            logged $((seen + 3))
            frames="$(frame_pair $((seen + 1)))"
        fi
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
        to_running_match
        send_keys Pause
        still paused || fail "the match did not stand still after Pause"
        send_keys F2
        # The debug window's tab bar is just below the menu strip: the Timing
        # tab is the third, and its contents differ from the Graphics tab's.
        tab_area() { convert "$game/$1.png" -crop 560x330+20+110 +repage "$game/$2.png" || fail "no screenshot"; }
        tab_area paused paused-tabs
        # shot -> the number of pixels in the tab area that differ from NAME's
        tab_change() {
            tab_area "$1" "$1-tabs"
            compare -metric AE -fuzz 5% "$game/$2-tabs.png" "$game/$1-tabs.png" null: 2>&1
        }
        more_than() { awk -v c="$1" -v n="$2" 'BEGIN { exit !(c + 0 > n) }'; }
        # The debug window drawn over the tab area, and drawn whole: two
        # pictures in a row alike there.
        deadline=$((SECONDS + wait_bound))
        until shot graphics >/dev/null && more_than "$(tab_change graphics paused)" 2000 &&
            sleep 0.5 && shot graphics-again >/dev/null && ! more_than "$(tab_change graphics-again graphics)" 200; do
            [ "$SECONDS" -lt "$deadline" ] || fail "F2 showed no debug window over the paused match"
            sleep 0.2
        done
        # As a hand does it: onto the tab, a moment, the click.
        xdotool mousemove --window "$wid" 220 95
        sleep 0.3
        xdotool click 1
        deadline=$((SECONDS + wait_bound))
        changed=""
        until shot timing >/dev/null && { changed="$(tab_change timing graphics)" || :; } && more_than "$changed" 2000; do
            [ "$SECONDS" -lt "$deadline" ] || fail "the click on the tab did nothing while the match is paused ($changed)"
            sleep 0.2
        done
        echo "pixels changed by the click on the Timing tab: $changed"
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
