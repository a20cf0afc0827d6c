#!/usr/bin/env bash
# Runs inside the virtual X server: the program is quit in each of the ways a
# user or the system quits it, from the splash, the lobby, the pause menu and a
# running match. Each place is waited for in the window's picture before the
# program is quit there. A quit the program is asked for ends with exit code 0;
# a window destroyed from outside (a window manager's kill) or a display that
# goes away ends with 1, the status Xlib ends the process with. None may crash
# or leave a sanitizer report.
#   quit_paths.sh GAME_FOLDER [asked|window|display|early|slow|many|gpu|gpu-textures|stuck-log]
# asked (the default): the window's close, SIGTERM, SIGHUP and the three stop
# signals at once. window: the
# window destroyed in the lobby and in a running match. display: the X server
# (YRRA_XVFB_PID, from under_xvfb.sh) ends under a running match. early: a
# first start signalled in its first moments. slow: the first splash picture
# and the lounge's pictures are JPEGs that take seconds to decode, and the
# lobby's doors, lights and sign JPEGs slow to decode at once
# (run_program_test.sh's slow-pictures): SIGTERM while one decodes, or while
# the lobby is set up, ends the program within 2 s, and the splash picture
# comes once decoded. many: a textured drome of many large textures on the
# GPU renderer and the HUD's sprites at their limit: SIGTERM as they load.
# gpu, gpu-textures: the GPU renderer on whatever Vulkan device there is, a
# processor's included, on the plain installation (also with a driver that
# takes seconds over each present) and with many large textures: SIGTERM 1 to
# 8 s after the start.
# stuck-log: standard error on a pipe that is never read.
set -uo pipefail
game="$1" cases="${2:-asked}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/window_steps.sh"
. "$here/early_signal.sh"
cd "$game"

# place: splash, lobby, pause or match; how: close (the window manager's
# close), term (SIGTERM), hup (SIGHUP), together (SIGTERM, SIGINT and SIGHUP
# at once), destroy (the window destroyed) or lose-display.
quit_once() {  # place how
    local place="$1" how="$2" rc expected=0
    case "$how" in destroy | lose-display) expected=1 ;; esac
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
        send_keys Escape
        settled_as bluish pause >/dev/null || fail "Escape opened no pause menu"
    fi
    if [ "$place" = match ]; then
        to_match || fail "no running match came"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
    case "$how" in
    close) python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close" ;;
    term) kill -TERM "$pid" ;;
    hup) kill -HUP "$pid" ;;
    # The three stop signals at once, as a session that ends may send them.
    together) kill -TERM "$pid" && kill -INT "$pid" && kill -HUP "$pid" ;;
    # The program is not asked about either of these.
    destroy) xdotool windowclose "$wid" ;;
    lose-display) kill -TERM "$YRRA_XVFB_PID" ;;
    esac
    ended || fail "the program did not end"
    wait "$pid"
    rc=$?
    if [ "$rc" -ne "$expected" ] || grep -qE "Sanitizer|runtime error" program.log; then
        fail "exit code $rc, expected $expected"
    fi
    echo "$how on the $place: exit code $rc"
}

# A first start (it writes the text cache) signalled DELAY seconds after its
# first step: it ends with 0 wherever the signal found it, and leaves no
# temporary file.
early_once() {  # signal delay
    local rc left
    rm -f torvane_Yrra_strings.txt
    start_plain ./torvane_Yrra >program.log 2>&1
    signal_early "$1" "$2" || { cat program.log; echo "FAIL: SIG$1 after $2 s: the program ended first"; exit 1; }
    ended || { kill -KILL "$pid"; echo "FAIL: SIG$1 after $2 s: the program did not end"; exit 1; }
    wait "$pid"
    rc=$?
    left="$(temporaries_in .)"
    if [ "$rc" -ne 0 ] || [ -n "$left" ] || grep -qE "Sanitizer|runtime error" program.log; then
        cat program.log
        echo "FAIL: SIG$1 after $2 s: exit code $rc, expected 0${left:+; left behind: $left}"
        exit 1
    fi
    echo "SIG$1 after $2 s: exit code 0"
}

# SIGTERM to the running program ($pid), which must end within $bound tenths
# of a second with 0 and no line of its log matching FAULTS (lines matching
# PASSED aside); counts the tenths it took in $tenths and calls the caller's
# fail otherwise.
term_within_bound() {  # faults expected [passed]
    kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
    kill -TERM "$pid"
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$bound" ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "still running $bound tenths of a second after it"
    wait "$pid"
    rc=$?
    if [ "$rc" -ne 0 ] || grep -vE "${3:-^\$^}" program.log | grep -qE "$1"; then
        fail "exit code $rc, $2"
    fi
}

# place: splash (SIGTERM once the window is up) or lounge (SIGTERM right
# after the key that opens it).
term_while_decoding() {  # place
    local place="$1" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    ./torvane_Yrra >program.log 2>&1 &
    pid=$!
    fail() {
        cat program.log
        echo "FAIL: SIGTERM while the $place picture decodes: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    if [ "$place" = lounge ]; then
        find_window || fail "no window appeared"
        to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
        send_keys Return
        sleep 0.2
    elif [ "$place" = lobby ]; then
        # Past the three splash pictures into the lobby, whose set-up decodes
        # its slow pictures; the signal comes half a second into it.
        find_window || fail "no window appeared"
        for _ in 1 2 3 4; do
            send_keys space
            sleep 0.3
        done
        sleep 0.5
    else
        find_window || fail "no window appeared"
    fi
    term_within_bound "Sanitizer|runtime error" "expected 0"
    echo "term while the $place picture decodes: ended within $tenths tenths of a second"
}

# many: the drome's textures and the HUD's sprites are many ordinary pictures
# that take seconds together (run_program_test.sh's many-textures). SIGTERM
# DELAY seconds after the window appears (while they load at the start), or
# in a running match (while the textures come), ends the program within 2 s.
term_while_loading() {  # delay|match
    local at="$1" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    ./torvane_Yrra >program.log 2>&1 &
    pid=$!
    fail() {
        cat program.log
        echo "FAIL: SIGTERM at $at while many pictures load: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    if [ "$at" = match ]; then
        drawn splash >/dev/null || fail "no splash picture came"
        to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
        to_match || fail "no running match came"
    else
        sleep "$at"
    fi
    # A sanitizer build may spend the players' decode budget on a picture.
    term_within_bound "Sanitizer|runtime error|did not load|refused" "expected 0, and every picture loaded" \
        "${YRRA_SLOW_DECODES:+took more than}"
    echo "SIGTERM at $at while many pictures load: ended within $tenths tenths of a second"
}

# The GPU renderer: SIGTERM DELAY seconds after the start, or (stalled) a
# second after the window appeared on a driver that takes
# YRRA_SLOW_PRESENT_MS over each present (YRRA_SLOW_PRESENTS_LIB, from
# drivers/slow_presents.cpp), ends the program within 2 s with 0.
term_on_gpu() {  # delay|stalled
    local at="$1" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" preload=""
    if [ "$at" = stalled ]; then
        [ -n "${YRRA_SLOW_PRESENTS_LIB:-}" ] || { echo "FAIL: no slow_presents library"; exit 1; }
        preload="$YRRA_SLOW_PRESENTS_LIB"
    fi
    rm -f "$game/stall"
    [ "$at" = stalled ] && touch "$game/stall"
    LD_PRELOAD="$preload" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        YRRA_SLOW_PRESENTS="$game/stall" YRRA_SLOW_PRESENT_MS=30000 ./torvane_Yrra >program.log 2>&1 &
    pid=$!
    fail() {
        cat program.log
        echo "FAIL: SIGTERM at $at on the GPU renderer: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    if [ "$at" = stalled ]; then
        find_window || fail "no window appeared"
        sleep 1
    else
        sleep "$at"
    fi
    term_within_bound "Sanitizer|runtime error" "expected 0"
    rm -f "$game/stall"
    echo "SIGTERM at $at on the GPU renderer: ended within $tenths tenths of a second"
}

# Standard error on a full pipe that is never read, and a frame rate logged
# every five seconds: once a log line is due, frames go on (the lobby comes)
# and SIGNAL ends the program within 2 s with exit code 0.
stuck_log_once() {  # signal
    local signal="$1" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" holder
    rm -f pid.txt
    # The sanitizers write their reports to the real standard error, stuck
    # here; the leak check's list of matched suppressions, written at every
    # exit, would hold the end. A leak itself still shows as an end that waits.
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" YRRA_LOG_FRAME_RATE=1 \
        "$here/stuck_pipe.py" stderr "$game/pid.txt" ./torvane_Yrra >program.log &
    holder=$!
    fail() {
        cat program.log
        echo "FAIL: SIG$signal with standard error stuck: $1"
        [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    for _ in $(seq 100); do
        [ -s pid.txt ] && break
        sleep 0.1
    done
    pid="$(cat pid.txt 2>/dev/null)"
    [ -n "$pid" ] || fail "the program did not start"
    find_window || fail "no window appeared"
    drawn splash >/dev/null || fail "no splash picture came"
    # The first frame-rate line is due five seconds after the frames begin.
    sleep 6
    to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
    kill -s "$signal" "$pid"
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$bound" ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "still running $bound tenths of a second after it"
    wait "$holder"
    rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
    echo "SIG$signal with standard error stuck: ended within $tenths tenths of a second"
}

case "$cases" in
stuck-log)
    for signal in TERM INT HUP; do stuck_log_once "$signal"; done
    ;;
asked)
    quit_once splash term
    quit_once lobby term
    quit_once pause term
    quit_once lobby close
    quit_once pause close
    quit_once match hup
    quit_once lobby together
    ;;
window)
    quit_once lobby destroy
    quit_once match destroy
    ;;
display)
    [ -n "${YRRA_XVFB_PID:-}" ] || { echo "FAIL: no virtual X server to stop"; exit 1; }
    quit_once match lose-display
    ;;
early)
    for signal in TERM INT HUP; do
        for delay in 0 0.02 0.06; do early_once "$signal" "$delay"; done
    done
    ;;
slow)
    term_while_decoding splash
    term_while_decoding lounge
    term_while_decoding lobby
    quit_once splash term
    ;;
many)
    for at in 0.2 1.5 match; do term_while_loading "$at"; done
    ;;
gpu)
    for at in stalled 1 2.5 4 6 8; do term_on_gpu "$at"; done
    ;;
gpu-textures)
    for at in 1 3 5 8; do term_on_gpu "$at"; done
    ;;
*)
    echo "unknown case $cases"
    exit 2
    ;;
esac
echo "PASS"
