#!/usr/bin/env bash
# Runs inside the virtual X server: the program is quit in each of the ways a
# user or the system quits it, from the splash, the lobby, the pause menu and a
# running match. Each place is waited for in the window's picture before the
# program is quit there. A quit the program is asked for ends with exit code 0;
# a window destroyed from outside (a window manager's kill) or a display that
# goes away ends with 1, the status Xlib ends the process with. None may crash
# or leave a sanitizer report.
#   quit_paths.sh GAME_FOLDER [asked|window|display|early|slow|padded|many|gpu|gpu-textures|stuck-log|burst|main-thread-loads|...]
# asked (the default): the window's close, SIGTERM, SIGHUP and the three stop
# signals at once. window: the
# window destroyed in the lobby and in a running match. display: the X server
# (YRRA_XVFB_PID, from under_xvfb.sh) ends under a running match. early: a
# first start signalled in its first moments. slow: the first splash picture
# and the lounge's pictures are JPEGs that take seconds to decode, and the
# lobby's doors, lights and sign JPEGs slow to decode at once
# (run_program_test.sh's slow-pictures): SIGTERM while one decodes, or while
# the lobby is set up, ends the program within 2 s, and the splash picture
# comes once decoded. padded: the lobby's doors, lights and sign are JPEGs of
# 8 x 8 pixels padded to 60 MB (run_program_test.sh's padded-lobby): Space to
# the lobby, SIGTERM 2 s after the window ends the program within 2 s, and the
# main thread is never busy for more than half a second at a stretch; the same
# for starts with a sound list of 16 MB of distinct names, SIGTERM 2 and 8 s
# after the window, and 8 s with a plan fix in the data pack. many: a textured
# drome of many large textures on the GPU renderer and the HUD's sprites at
# their limit: SIGTERM as they load.
# gpu, gpu-textures: the GPU renderer on whatever Vulkan device there is, a
# processor's included, on the plain installation (also with a driver that
# takes seconds over each present) and with many large textures: SIGTERM 1 to
# 8 s after the start.
# stuck-log: standard error on a pipe that is never read. burst: 300 pointer
# moves and then the window's close while the start-up loads, and SIGTERM
# after Space as the lobby comes. stop-in-loads: files
# that take the start long to read, SIGTERM while they load. settings-rewritten:
# a window start over a large settings file, then a batch that reads it.
# tostop-log: a background job of a terminal that stops the writes of background
# jobs. stalled-write: a write of quobe.ini that does not come back, then a
# stop signal or the window's close. focus-lost: a window that loses the focus
# to another as it appears, beside busy loops: the threads' priorities, and
# closes and SIGTERMs through a long start. period-end-files: a period's end
# with a large career file and jumbotron list. load-past-time: a start
# whose load of a list or of the enum header burns the processor without
# counting: the backstop ends it with 3, naming the file.
# stop-in-costly-loads: files of a few bytes whose loads once multiplied
# their work, SIGTERM 2 s into a start with each. aimed-lookups: files whose
# names aimed a look-up, SIGTERM 8 s into a start with them.
# main-thread-loads: a start into a match loads nothing on the window's thread
# after the first splash picture.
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
    local place="$1" how="$2" rc expected=0 ignored
    case "$how" in destroy | lose-display) expected=1 ;; esac
    start_plain ./torvane_Yrra >program.log 2>&1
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
    ignored="$(ignored_stop_signals "$pid")"
    [ -z "$ignored" ] || fail "it runs with $ignored ignored, so the signal would not reach it"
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

# Sleeps DELAY seconds from the program's first step: a stop signal that came
# before it would end any program by its default action, whatever the machine's
# load made of the time before main.
sleep_from_first_step() {  # delay
    first_step_taken "$pid" || fail "the program took no first step"
    sleep "$1"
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
    kill -0 "$pid" 2>/dev/null && fail "still running $bound tenths of a second after it, expected its end within them"
    wait "$pid"
    rc=$?
    local said
    said="$(grep -vE "${3:-^\$^}" program.log | grep -E "$1" | head -n 3)"
    if [ "$rc" -ne 0 ] || [ -n "$said" ]; then
        fail "exit code $rc, $2${said:+; the log said: $said} (load average $(cut -d ' ' -f 1-3 /proc/loadavg))"
    fi
}

# place: splash (SIGTERM once the window is up) or lounge (SIGTERM right
# after the key that opens it).
term_while_decoding() {  # place
    local place="$1" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    start_plain ./torvane_Yrra >program.log 2>&1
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

# Waits for busy_stretch.py (WATCHER) and fails, through the caller's fail,
# when the main thread was busy longer than YRRA_BUSY_BOUND at a stretch; the
# caller's busy takes the longest stretch.
main_thread_within_bound() {  # watcher
    local most="${YRRA_BUSY_BOUND:-0.5}"
    wait "$1"
    busy="$(cat busy.txt)"
    [ -n "$busy" ] || fail "the main thread could not be watched"
    awk -v b="$busy" -v m="$most" 'BEGIN { exit !(b <= m) }' ||
        fail "the main thread was busy for $busy s of CPU at a stretch, more than $most s"
}

# The lobby of pictures that are cheap to decode but 60 MB each to read: the
# keys that lead there, SIGTERM 2 s after the window. The main thread's
# longest busy stretch is measured from outside (busy_stretch.py); a whole
# read of the pictures held it for seconds.
term_in_padded_lobby() {
    local rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" watcher busy
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: SIGTERM in the lobby of padded pictures: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    "$here/busy_stretch.py" "$pid" >busy.txt &
    watcher=$!
    for _ in 1 2 3 4; do
        send_keys space
        sleep 0.3
    done
    sleep 0.8
    # A machine too loaded to have reached the lobby by then gets the signal
    # once the lobby asks for its pictures.
    for _ in $(seq 300); do
        grep -q "picture .* refused\|left to the worker" program.log && break
        sleep 0.1
    done
    term_within_bound "Sanitizer|runtime error" "expected 0"
    main_thread_within_bound "$watcher"
    grep -q "picture .* refused\|left to the worker" program.log || fail "the lobby's pictures were never asked for"
    echo "SIGTERM in the lobby of padded pictures: ended within $tenths tenths of a second," \
        "the main thread busy for at most $busy s at a stretch"
}

# A sound list of 16 MB of distinct names (hostile_loads.py sound-names): each
# name a plan symbol, and a sound file looked for. SIGTERM DELAY seconds after
# the window, while the start reads them or once it has, ends the program
# within 2 s with 0; the main thread is never busy for more than half a second
# at a stretch (busy_stretch.py), which a read of the list on it was. With
# fix, the data pack holds a plan fix, for which the symbols are read again.
term_with_long_sound_list() {  # delay [fix]
    local at="$1" with="${2:+ and a plan fix}" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    local watcher busy
    cp Data/SndFiles.lst sounds.keep && cp Yrra_data.pak pack.keep || { echo "FAIL: no sound list"; exit 1; }
    python3 "$here/hostile_loads.py" sound-names Data/SndFiles.lst 16000000 ||
        { echo "FAIL: no long sound list"; exit 1; }
    if [ -n "$with" ]; then
        python3 "$here/hostile_loads.py" packdiff Yrra_data.pak 1000 || { echo "FAIL: no plan fix"; exit 1; }
    fi
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: SIGTERM $at s into a start with a sound list of 16 MB of names$with: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    "$here/busy_stretch.py" "$pid" >busy.txt &
    watcher=$!
    sleep "$at"
    term_within_bound "Sanitizer|runtime error|could not|cannot|damaged" "expected 0, and no message"
    main_thread_within_bound "$watcher"
    mv sounds.keep Data/SndFiles.lst && mv pack.keep Yrra_data.pak
    echo "SIGTERM $at s into a start with a sound list of 16 MB of names$with: ended within $tenths tenths" \
        "of a second, the main thread busy for at most $busy s at a stretch"
}

# many: the drome's textures and the HUD's sprites are many ordinary pictures
# that take seconds together (run_program_test.sh's many-textures). SIGTERM
# DELAY seconds after the window appears (while they load at the start), or
# in a running match (while the textures come), ends the program within 2 s.
term_while_loading() {  # delay|match
    local at="$1" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    start_plain ./torvane_Yrra >program.log 2>&1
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

# A file inside its loader's bounds that takes the start long to read (the
# kind and size as hostile_loads.py takes them): SIGTERM DELAY seconds after
# the start ends the program within 2 s with 0, nothing said about the load it
# called off.
term_during_load() {  # kind size delay
    local rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" kind="$1" delay="$3"
    local keep="$game.loads"
    rm -rf "$keep" && cp -a Data "$keep"
    case "$1" in
    sounds) python3 "$here/hostile_loads.py" sounds Data/SndFiles.lst "$2" ;;
    enums) python3 "$here/hostile_loads.py" enums Data/EnumIDs.H "$2" ;;
    esac || { echo "FAIL: no hostile $1 file"; exit 1; }
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: SIGTERM $delay s into a start with a long $kind file: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    sleep_from_first_step "$3"
    term_within_bound "Sanitizer|runtime error|could not|cannot|damaged" "expected 0, and no message"
    echo "SIGTERM $3 s into a start with a long $1 file: ended within $tenths tenths of a second"
    rm -rf Data && mv "$keep" Data
}

# Files whose look-ups a file could once aim (hostile_loads.py): the away
# kit's material of 1 MB of distinct texture names, settings of 1 MiB without
# their key bindings (the start writes all ten), animations named by 1,698
# spellings through 26 links to their folder beside 3,000 files, the first
# team by 28 link spellings beside 30,000 files. SIGTERM 8 s into the start
# ends it within 2 s with 0. The main thread's longest busy stretch is an
# outside measure on a shared machine: reported, and held to
# YRRA_AIMED_BUSY_BOUND (1.5 s by default; each of these once held it for
# seconds).
term_with_aimed_lookups() {
    local rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" watcher busy keep="$game.aimed" f
    rm -rf "$keep" && cp -a Data "$keep" || { echo "FAIL: no copy of the data folder"; exit 1; }
    for f in Data/Models/*/AWAYKIT.mat; do
        python3 "$here/hostile_loads.py" material-names "$f" 1000000 || { echo "FAIL: no material file"; exit 1; }
    done
    python3 "$here/hostile_loads.py" ini-without-keys Data/quobe.ini 1040000 &&
        python3 "$here/hostile_loads.py" anim-links Data/AnimData 3000 &&
        python3 "$here/hostile_loads.py" team-links Data 30000 || { echo "FAIL: no hostile files"; exit 1; }
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: SIGTERM 8 s into a start with aimed look-ups: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    "$here/busy_stretch.py" "$pid" >busy.txt &
    watcher=$!
    sleep 8
    term_within_bound "Sanitizer|runtime error" "expected 0"
    YRRA_BUSY_BOUND="${YRRA_AIMED_BUSY_BOUND:-1.5}" main_thread_within_bound "$watcher"
    grep -q "^Forward=" Data/quobe.ini || fail "the key bindings were not written"
    rm -rf Data && mv "$keep" Data
    echo "SIGTERM 8 s into a start with aimed look-ups: ended within $tenths tenths of a second," \
        "the main thread busy for at most $busy s at a stretch"
}

# Writes each FILE as a costly file of KIND (drivers/costly_files.cpp).
costly() {  # kind files...
    local writer="${YRRA_TEST_DRIVERS:-}/costly_files" kind="$1" f
    shift
    [ -x "$writer" ] || { echo "FAIL: no costly_files program"; return 1; }
    for f in "$@"; do "$writer" "$kind" "$f" || return 1; done
}

# A start over a costly file where the start reads it, written in place by
# the command given (drivers/costly_files.cpp, hostile_loads.py): SIGTERM 2 s
# in ends it within 2 s with 0, by its main thread, not by the one-second
# backstop, whether the file was refused by then or is still being read.
term_in_costly_load() {  # kind command...
    local rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" kind="$1" keep="$game.costly"
    shift
    rm -rf "$keep" && mkdir "$keep" && cp -a Data Yrra_data.pak "$keep/"
    "$@" || { echo "FAIL: no costly $kind file"; exit 1; }
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: SIGTERM 2 s into a start with the costly $kind file: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    sleep_from_first_step 2
    term_within_bound "Sanitizer|runtime error|Asked to stop a second ago" "expected 0 by the main thread"
    echo "SIGTERM 2 s into a start with the costly $kind file: ended within $tenths tenths of a second"
    rm -rf Data Yrra_data.pak && mv "$keep/Data" "$keep/Yrra_data.pak" . && rmdir "$keep"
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
    start_plain env LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        YRRA_SLOW_PRESENTS="$game/stall" YRRA_SLOW_PRESENT_MS=30000 ./torvane_Yrra >program.log 2>&1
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
        sleep_from_first_step "$at"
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
    kill -0 "$pid" 2>/dev/null && fail "still running $bound tenths of a second after it, expected its end within them"
    wait "$holder"
    rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
    echo "SIG$signal with standard error stuck: ended within $tenths tenths of a second"
}

# The window's close right behind 300 pointer moves, DELAY seconds after the
# window appears, while the start-up still loads: more events than the
# program keeps aside for later. It ends with 0 within 8 s, and its log calls
# no picture damaged or missing for the loads the close called off.
close_after_burst() {  # delay
    local delay="$1" rc tenths=0 bound="${YRRA_CLOSE_BOUND_TENTHS:-80}" closer
    fail() {
        cat program.log
        echo "FAIL: the close behind a burst of moves at $delay s: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    # The closer is ready before the program starts and looks for its window
    # every few milliseconds: the loads follow the window closely.
    rm -f closer.pid closer.pid.ready
    python3 "$here/close_window.py" --pid-file closer.pid "$delay" 300 >/dev/null &
    closer=$!
    for _ in $(seq 1200); do
        [ -e closer.pid.ready ] && break
        sleep 0.1
    done
    start_plain ./torvane_Yrra >program.log 2>&1
    echo "$pid" >closer.pid.tmp && mv closer.pid.tmp closer.pid
    wait "$closer" || fail "no window appeared, or it could not be asked to close"
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$bound" ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "still running $bound tenths of a second after it, expected its end within them"
    wait "$pid"
    rc=$?
    local faults
    faults="$(grep -E "Sanitizer|runtime error|check palette|missing|unreadable|refused|cannot be opened|did not load" program.log)"
    # A sanitizer build may spend the players' decode budget on a picture.
    [ -n "${YRRA_SLOW_DECODES:-}" ] && faults="$(grep -v "took more than" <<<"$faults")"
    if [ "$rc" -ne 0 ] || [ -n "$faults" ]; then
        fail "exit code $rc, expected 0 and no picture called damaged"
    fi
    echo "the close behind a burst of moves at $delay s: ended within $tenths tenths of a second"
}

# Space pressed for the lobby, then SIGTERM DELAY seconds after the window
# appears: the lobby's set-up, if it began, has its pictures called off, and
# no line calls them damaged or missing; the program ends within 2 s with 0.
term_after_space() {  # delay
    local at="$1" rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: SIGTERM at $at s after Space: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    sleep "$(awk -v a="$at" 'BEGIN { print a - 0.6 }')"
    for _ in 1 2 3 4; do
        xdotool key --window "$wid" space
        sleep 0.1
    done
    sleep 0.2
    term_within_bound "Sanitizer|runtime error|check palette|missing|unreadable|refused|cannot be opened" \
        "expected 0 and no picture called damaged" "${YRRA_SLOW_DECODES:+took more than}"
    echo "SIGTERM at $at s after Space: ended within $tenths tenths of a second"
}

# A background job of a terminal set to `stty tostop`, its standard error the
# terminal and a frame rate logged every five seconds: the first log line
# stops it (SIGTTOU), and one `kill %1` (SIGTERM, then SIGCONT) ends it within
# 2 s with exit code 0.
tostop_log() {
    local rc bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    rm -f tenths.txt
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" YRRA_LOG_FRAME_RATE=1 \
        "$here/stop_streams.py" tostop-stderr "$game/tenths.txt" ./torvane_Yrra >program.log
    rc=$?
    cat program.log
    [ -s tenths.txt ] || { echo "FAIL: under tostop: no kill was sent"; exit 1; }
    echo "under tostop: exit code $rc, $(cat tenths.txt) tenths of a second after the kill"
    [ "$rc" -eq 0 ] || { echo "FAIL: under tostop: exit code $rc, expected 0"; exit 1; }
    [ "$(cat tenths.txt)" -le "$bound" ] || { echo "FAIL: under tostop: not ended within the bound"; exit 1; }
}

# A write of quobe.ini that storage holds for ever, or for 10 s (a preloaded
# stand-in holds each write to its temporary file), at a start that stores a
# setting: SIGTERM, SIGINT or SIGHUP ends the program within 2 s
# with 0, and quobe.ini is byte for byte as it was.
stalled_write_once() {  # ms signal|close
    local rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" shim="${YRRA_STALLED_FILES_LIB:-}" how="SIG$2"
    [ "$2" = close ] && how="the window's close"
    [ -f "$shim" ] || { echo "FAIL: no stalled-files library: \"$shim\""; exit 1; }
    fail() {
        cat program.log
        echo "FAIL: $how behind a quobe.ini write held for $1 ms: $3"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    cp Data/quobe.ini quobe.before
    rm -f stall.mark
    start_plain LD_PRELOAD="$shim${LD_PRELOAD:+:$LD_PRELOAD}" ASAN_OPTIONS=verify_asan_link_order=0 YRRA_STALL_WRITE=quobe.ini.tmp \
        YRRA_STALL_MS="$1" YRRA_STALL_MARK="$game/stall.mark" ./torvane_Yrra >program.log 2>&1
    for _ in $(seq $((600 * ${YRRA_SLOWDOWN:-1}))); do
        [ -e stall.mark ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -e stall.mark ] || fail "$1" "$2" "no write of quobe.ini was held"
    if [ "$2" = close ]; then
        find_window || fail "$1" "$2" "no window appeared"
    fi
    sleep 0.3
    if [ "$2" = close ]; then
        python3 "$here/close_window.py" "$wid" || fail "$1" "$2" "could not ask the window to close"
    else
        kill -s "$2" "$pid"
    fi
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$bound" ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "$1" "$2" "still running $bound tenths of a second after it"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 0 ] || fail "$1" "$2" "exit code $rc, expected 0"
    cmp quobe.before Data/quobe.ini || fail "$1" "$2" "quobe.ini was changed"
    echo "$how behind a quobe.ini write held for $1 ms: ended within $tenths tenths of a second"
}

# A load that burns its thread's CPU time without counting a step (the
# stalled-files stand-in spins as the load of FILE begins): the backstop ends
# the window with 3, its log naming the file and the reason.
load_past_time_once() {  # file
    local rc shim="${YRRA_STALLED_FILES_LIB:-}"
    [ -f "$shim" ] || { echo "FAIL: no stalled-files library: \"$shim\""; exit 1; }
    fail() {
        cat program.log
        echo "FAIL: a load of $1 past its CPU time: $2"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    rm -f stall.mark
    start_plain LD_PRELOAD="$shim${LD_PRELOAD:+:$LD_PRELOAD}" ASAN_OPTIONS=verify_asan_link_order=0 YRRA_BURN_OPEN="$1" \
        YRRA_STALL_MARK="$game/stall.mark" ./torvane_Yrra >program.log 2>&1
    find_window || fail "$1" "no window appeared"
    # A sanitizer build's backstop is twenty times later.
    local bound="${YRRA_BACKSTOP_WAIT:-$wait_bound}" deadline
    deadline=$((SECONDS + bound))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "$1" "still running $bound s after the window came"
    wait "$pid"
    rc=$?
    [ -e stall.mark ] || fail "$1" "the stand-in never burned"
    [ "$rc" -eq 3 ] || fail "$1" "exit code $rc, expected 3"
    local said
    said="$(grep -F "$game/Data/$1 is damaged: its load took more than " program.log)"
    grep -qE " [0-9.]+ s of CPU time for its [0-9]+ bytes; the program ends\$" <<<"$said" ||
        fail "$1" "the log does not name the file and the reason"
    echo "a load of $1 past its CPU time: $said"
}

# Busy loops of the test's own beside the program, as on a loaded machine;
# ended by end_busy_loops (or the session's exit).
busy_loops=()
start_busy_loops() {  # count
    local _
    for _ in $(seq "$1"); do
        (while :; do :; done) &
        busy_loops+=($!)
    done
    trap 'end_busy_loops' EXIT
}
end_busy_loops() {
    local loop
    for loop in "${busy_loops[@]}"; do kill "$loop" 2>/dev/null; done
    for loop in "${busy_loops[@]}"; do wait "$loop" 2>/dev/null; done
    busy_loops=()
}

# A second client's window beside the program's, into other_wid: it takes the
# focus from the program's window as soon as that appears.
other_wid=""
open_other_window() {
    local _
    [ -n "$other_wid" ] && return 0
    command -v xmessage >/dev/null || { echo "SKIP: xmessage is not installed"; exit 77; }
    xmessage -geometry 300x100+1500+20 "another program" >/dev/null 2>&1 &
    other_pid=$!
    for _ in $(seq 600); do
        other_wid="$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1)"
        [ -n "$other_wid" ] && return 0
        sleep 0.1
    done
    echo "FAIL: the second window did not appear"
    exit 1
}
# The program's window takes the focus, then loses it to the other one (held
# a second: the window system's client takes a focus that lasts).
take_focus_away() {
    timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 1
    timeout 5 xdotool windowfocus --sync "$other_wid" 2>/dev/null
}

# A window that lost the focus as its start-up began, and took it again for
# the keys, with four busy loops beside it: every thread but the main one,
# from then until a match runs, runs at the program's own nice value (the test's own), whichever the
# main thread has (thread_nices.py watches them every 10 ms); SIGTERM then
# ends it with 0. Two threads of libraries set their own priority
# and are left out: SDL's audio thread takes the highest it may have, the
# Vulkan driver's shader cache writer ("disk$") the lowest.
focus_lost_threads() {
    local own rc off watcher
    own="$(sed 's/.*) //' /proc/$$/stat | awk '{ print $17 }')"
    # The GPU renderer, on whatever Vulkan device there is: its textures load
    # on a thread of their own.
    cp Data/quobe.ini quobe.keep
    sed -i 's/^Renderer=.*/Renderer=2\r/' Data/quobe.ini
    open_other_window
    start_busy_loops 4
    rm -f nices.stop
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: a window that lost the focus in its start-up: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    "$here/thread_nices.py" "$pid" nices.stop >nices.txt &
    watcher=$!
    find_window || fail "no window appeared"
    take_focus_away
    # Keys reach only a window with the focus.
    timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null
    to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
    # A match's loads and music start threads while the main thread has the
    # focus's high priority.
    to_match || fail "no running match came"
    : >nices.stop
    wait "$watcher"
    sed 's/^/thread, name and nice: /' nices.txt
    off="$(awk -v own="$own" '$2 !~ /^SDLAudio/ && $2 !~ /disk\$/ && $3 != own' nices.txt)"
    [ -s nices.txt ] || fail "no thread was seen"
    [ -z "$off" ] || fail "threads not at the program's nice value $own: $(tr '\n' ' ' <<<"$off")"
    # The stops' bound is the sweep's: here the match on a processor's Vulkan
    # driver ends after the busy loops, with 0.
    end_busy_loops
    kill -TERM "$pid"
    ended || fail "the program did not end"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
    mv quobe.keep Data/quobe.ini
    echo "a window that lost the focus: every other thread at nice $own"
}

# Closes and SIGTERMs swept through a start made long by a sound list of
# 16 MB of names, the window losing the focus as it appears, four busy loops
# beside it: each ends within 2 s with 0. YRRA_FOCUS_SWEEP=N sweeps N of each
# (8 by default) over the first 6 s.
focus_lost_sweep() {
    local count="${YRRA_FOCUS_SWEEP:-8}" k at how rc tenths bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    cp Data/SndFiles.lst sounds.keep || { echo "FAIL: no sound list"; exit 1; }
    python3 "$here/hostile_loads.py" sound-names Data/SndFiles.lst 16000000 ||
        { echo "FAIL: no long sound list"; exit 1; }
    open_other_window
    start_busy_loops 4
    for k in $(seq 0 $((count - 1))); do
        at="$(awk -v k="$k" -v n="$count" 'BEGIN { printf "%.2f", 6 * k / n }')"
        for how in close term; do
            tenths=0
            start_plain ./torvane_Yrra >program.log 2>&1
            fail() {
                cat program.log
                echo "FAIL: $how $at s after the window of a start that lost the focus: $1"
                kill -KILL "$pid" 2>/dev/null
                exit 1
            }
            find_window || fail "no window appeared"
            take_focus_away
            sleep "$at"
            kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
            if [ "$how" = close ]; then
                python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close"
            else
                kill -TERM "$pid"
            fi
            while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$bound" ]; do
                sleep 0.1
                tenths=$((tenths + 1))
            done
            kill -0 "$pid" 2>/dev/null && fail "still running $bound tenths of a second after it"
            wait "$pid"
            rc=$?
            if [ "$rc" -ne 0 ] || grep -qE "Sanitizer|runtime error" program.log; then
                fail "exit code $rc, expected 0"
            fi
            echo "$how $at s after the window of a start that lost the focus: ended within $tenths tenths"
        done
    done
    end_busy_loops
    mv sounds.keep Data/SndFiles.lst
}

# A period's end with a career file of 16 MB (its teams' figures, read and
# written again there) and a jumbotron list of 60 MB (read for the screen
# after it), periods of 8 s: the main thread is never busy for more than half
# a second at a stretch from the running match on, and SIGTERM a second after
# the career file was written ends the program within 2 s with 0.
period_end_files() {
    local rc tenths=0 bound="${YRRA_TERM_BOUND_TENTHS:-20}" watcher busy before
    python3 - torvane_Yrra_career.txt Data/jumbo.txt <<'PY' || { echo "FAIL: no large files"; exit 1; }
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"".join(b"=Careerteam%07d\t1\t1\t0\t0\t3\t2\n" % i for i in range(16000000 // 35)))
# The sample's own advertisements, named again and again.
with open(sys.argv[2], "rb") as f:
    ads = [line for line in f.read().split(b"\r\n") if line and not line.startswith(b"#")]
with open(sys.argv[2], "ab") as f:
    lines = b"".join(ad + b"\r\n" for ad in ads)
    f.write(lines * (60000000 // len(lines)))
PY
    sed -i 's/^PeriodLength=.*/PeriodLength=8000\r/' Data/quobe.ini
    grep -q '^PeriodLength=8000' Data/quobe.ini || { echo "FAIL: no period length in the settings"; exit 1; }
    before="$(stat -c %i torvane_Yrra_career.txt)"
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: a period's end with a career file of 16 MB and a jumbotron list of 60 MB: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
    to_match || fail "no running match came"
    "$here/busy_stretch.py" "$pid" >busy.txt &
    watcher=$!
    for _ in $(seq $((1200 * ${YRRA_SLOWDOWN:-1}))); do
        [ "$(stat -c %i torvane_Yrra_career.txt)" != "$before" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ "$(stat -c %i torvane_Yrra_career.txt)" != "$before" ] || fail "the career file was never written"
    sleep 1
    term_within_bound "Sanitizer|runtime error" "expected 0"
    main_thread_within_bound "$watcher"
    echo "SIGTERM after a period's end with large files: ended within $tenths tenths of a second," \
        "the main thread busy for at most $busy s at a stretch"
}

# In a running match the view-size keys, each a write of quobe.ini aside, and
# the window's close while the writes are in flight, YRRA_VIEW_SIZE_STOPS times
# (3; ThreadSanitizer's run asks for 20): each start ends with 0 and no
# sanitizer report.
view_size_stops() {
    local round
    for round in $(seq "${YRRA_VIEW_SIZE_STOPS:-3}"); do
        match_keys_close "view-size keys and the close, round $round" KP_Subtract KP_Add minus KP_Add KP_Subtract
    done
    echo "view-size keys and the close: $round stops, exit code 0"
}

# A start into a running match, KEYS pressed there, then the window's close:
# fails naming WHAT unless the program ends with 0 and no sanitizer report.
match_keys_close() {  # what keys...
    local what="$1" rc
    shift
    start_plain ./torvane_Yrra >program.log 2>&1
    fail() {
        cat program.log
        echo "FAIL: $what: $1"
        kill -KILL "$pid" 2>/dev/null
        exit 1
    }
    find_window || fail "no window appeared"
    drawn splash >/dev/null || fail "no splash picture came"
    to_lobby || fail "the lobby did not come (${lobby_picture:-no picture})"
    to_match || fail "no running match came"
    send_keys "$@"
    python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close"
    ended || fail "the program did not end"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 0 ] && ! grep -qE "Sanitizer|runtime error" program.log || fail "exit code $rc, expected 0"
}

# The sample installation's start into a running match, a view-size key's
# setting written on the way, and the window's close: the window's main thread
# loads no file after its first splash picture, the door's count says.
main_thread_loads() {
    local line
    YRRA_DOOR_COUNTS=1 match_keys_close "the window's thread's loads" KP_Subtract
    line="$(grep "^door: [0-9]* loads on the window's thread" program.log)" || fail "no count of its loads"
    [[ "$line" == "door: 0 loads "* ]] || fail "$line"
    echo "$line"
}

case "$cases" in
main-thread-loads)
    main_thread_loads
    ;;
view-size)
    view_size_stops
    ;;
load-past-time)
    files="teams.cat EnumIDs.H"
    [ -n "${YRRA_SANITIZED:-}" ] && files=teams.cat
    for file in $files; do load_past_time_once "$file"; done
    ;;
stalled-write)
    # The start stores the sound's volume as it plays it: one out of range is
    # stored as its default.
    sed -i 's/^SfxVolume=[0-9]*/SfxVolume=9/' Data/quobe.ini
    grep -q "^SfxVolume=9" Data/quobe.ini || { echo "FAIL: quobe.ini was not changed"; exit 1; }
    for signal in TERM INT HUP close; do stalled_write_once never "$signal"; done
    stalled_write_once 10000 TERM
    stalled_write_once 10000 close
    ;;
focus-lost)
    focus_lost_threads
    focus_lost_sweep
    ;;
period-end-files)
    period_end_files
    ;;
burst)
    for delay in 0.2 0.3 0.4 0.5 0.6 0.7 0.8 1 1.2 1.5; do close_after_burst "$delay"; done
    for at in 1.6 1.9 2.2; do term_after_space "$at"; done
    ;;
tostop-log)
    tostop_log
    ;;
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
padded)
    term_in_padded_lobby
    for at in 2 8; do term_with_long_sound_list "$at"; done
    term_with_long_sound_list 8 fix
    ;;
many)
    for at in 0.2 1.5 match; do term_while_loading "$at"; done
    ;;
stop-in-loads)
    term_during_load sounds 16000000 5
    term_during_load enums 130000 5
    term_in_costly_load plan costly plan Data/Plans/OffWing.pbn
    term_in_costly_load pack python3 "$here/hostile_loads.py" packdiff Yrra_data.pak 64000000
    term_in_costly_load enums python3 "$here/hostile_loads.py" enums Data/EnumIDs.H 100000
    ;;
aimed-lookups)
    term_with_aimed_lookups
    ;;
stop-in-costly-loads)
    for kind in doubling-model wide-model shared-links-model; do
        term_in_costly_load "$kind" costly "$kind" $(find Data/Models -iname MINE.wbm)
    done
    team="$(grep -v '^#' Data/teams.cat | head -n 1 | tr -d '\r ')"
    term_in_costly_load collision-team costly collision-team "$(find Data -maxdepth 1 -iname "$team" | head -n 1)"
    term_in_costly_load empty-ini costly empty-ini Data/quobe.ini
    ;;
settings-rewritten)
    # One window start, closed at its first splash picture; then the batch.
    start_plain ./torvane_Yrra >program.log 2>&1
    find_window || { cat program.log; echo "FAIL: no window appeared"; exit 1; }
    drawn splash >/dev/null || { cat program.log; echo "FAIL: no splash picture came"; kill "$pid"; exit 1; }
    python3 "$here/close_window.py" "$wid" || { echo "FAIL: could not ask the window to close"; kill "$pid"; exit 1; }
    ended || { kill -KILL "$pid"; echo "FAIL: the program did not end"; exit 1; }
    wait "$pid" || { cat program.log; echo "FAIL: the window start did not end with 0"; exit 1; }
    [ "$(stat -c %s Data/quobe.ini)" -le $((1 << 20)) ] || { echo "FAIL: quobe.ini was written past 1 MiB"; exit 1; }
    env -i PATH="$PATH" ${LSAN_OPTIONS:+"LSAN_OPTIONS=$LSAN_OPTIONS"} ./torvane_Yrra -sim 0 1 1 one.csv \
        >out.txt 2>err.txt
    rc=$?
    cat out.txt err.txt
    [ "$rc" -eq 0 ] || { echo "FAIL: the batch after the window start: exit status $rc, expected 0"; exit 1; }
    [ "$(cut -d, -f4 one.csv | sort -u | grep -v difficulty)" = 2 ] ||
        { echo "FAIL: difficulty $(cut -d, -f4 one.csv | sort -u | tr '\n' ' ')"; exit 1; }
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
