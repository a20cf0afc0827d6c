#!/usr/bin/env bash
# Installs the built program and its data pack into a fresh sample installation
# and starts it there as a user would, after damaging the installation as the
# mode says.
#   run_program_test.sh MODE MAKE_SAMPLE_INSTALL BUILD_DIR RENDER_DRIVERS
# MODE:
#   window                 a real window under a virtual X server (it appears, a
#                          screenshot is taken, closing it ends the program
#                          with 0)
#   batch                  -sim headless: usage, an uncreatable CSV, three
#                          matches and the same CSV bytes from the same seed
#   sim-CASE               -sim in an empty environment (sim_cli.sh): headless,
#                          messages, status, signals, full-disk, words, settings,
#                          bytes, kill, names, elsewhere
#   sample-play            twenty batch matches of the sample teams: goals on
#                          both sides, passes, shots and checks, the same bytes
#   no-texts, no-pack      the start-up failures with their fixed texts
#   folder-*, damaged-*, read-only, empty-prefs, missing-keyconfig,
#   prefs-dev-zero, big-pack
#                          a file that is there but unusable: its message and
#                          exit code 1 (or, for Prefs.txt, the program runs on)
#   file-limit             a first start under a file-size limit: the text
#                          cache cannot be written (exit code 1), nothing is left
#   title-utf8, caption-utf8
#                          an 8-bit window title reaches the window and an
#                          error box as UTF-8
#   special-files          a named pipe, /dev/zero and a 1 GB file in place of
#                          each kind of installation file: refused by name, and
#                          the program never waits on it
#   renderer-NAME          start-up under SDL_RENDER_DRIVER=NAME
#   frontend-walk          real key presses take the lobby to a pause menu and back
#   main-thread-loads      a start into a match: the window's thread loads no
#                          file after the first splash picture
#   quit-paths             the window's close and SIGTERM, from the splash, the
#                          lobby and the pause menu, and SIGHUP in a running
#                          match, each end with exit code 0
#   early-signals          first starts given SIGTERM, SIGINT or SIGHUP in their
#                          first moments: exit code 0, no temporary file left
#   stop-in-loads          a sound list of many comment lines, an enum header of
#                          millions of names: SIGTERM during the start's loads
#                          ends the program within 2 s with exit code 0
#   stop-in-costly-loads   a model of doubling links, one of 16,000 components,
#                          a team file of 80,000 collision lines, quobe.ini of
#                          1 MiB of empty lines: SIGTERM 2 s into a start with
#                          each ends it within 2 s with 0, by its main thread
#   aimed-lookups          a material of 1 MB of texture names, quobe.ini of
#                          1 MiB without key bindings, animations and a team
#                          named through links beside thousands of files:
#                          SIGTERM 8 s into a start ends it within 2 s with 0
#   view-size-stops        in a running match the view-size keys (writes of
#                          quobe.ini aside), then the window's close: 3 times
#                          (YRRA_VIEW_SIZE_STOPS), each ending with 0
#   settings-rewritten     a valid quobe.ini of 900 KiB in LF lines: after a
#                          window start, the batch still reads it
#   slow-pictures          the first splash picture and the lounge's background
#                          and door are the JPEG that takes longest to decode,
#                          the lobby's doors, lights and sign JPEGs slow to
#                          decode at once: SIGTERM while they decode, or while
#                          the lobby is set up, ends the program within 2 s
#   padded-lobby           the lobby's doors, lights and sign JPEGs of 8 x 8
#                          pixels padded to 60 MB with comments: Space to the
#                          lobby and SIGTERM 2 s after the window ends the
#                          program within 2 s, its main thread never busy for
#                          long at a stretch; the same for starts with a sound
#                          list of 16 MB of distinct names (and a plan fix in
#                          the data pack), SIGTERM 2 and 8 s in
#   many-textures          the GPU renderer, a textured drome whose 64 materials
#                          each name a texture of 1,024 x 1,024 at 32 bits, and
#                          the HUD's ten sprites at their size limit: SIGTERM
#                          as they load at the start, and in a running match,
#                          ends the program within 2 s; every picture loads
#   close-burst            300 pointer moves, then the window's close, while the
#                          start-up loads, on the plain installation and with
#                          the HUD's ten sprites at their size limit: exit code
#                          0 within 8 s, no picture called damaged or missing
#   gpu-stop               the GPU renderer on the plain installation, on
#                          whatever Vulkan device there is: SIGTERM 1 to 8 s
#                          after the start, and while a driver takes seconds
#                          over a present, ends the program within 2 s with 0
#   gpu-stop-textures      the same with a drome of 120 textures of
#                          1,024 x 1,024
#   stuck-log              standard error on a full pipe that is never read:
#                          frames go on, and SIGTERM, SIGINT and SIGHUP each
#                          end the program within 2 s with exit code 0
#   tostop-log             a background job of a terminal set to stop the writes
#                          of background jobs, stopped by its first log line:
#                          one `kill %1` ends it within 2 s with exit code 0
#   stalled-write          a write of quobe.ini that storage holds for ever or
#                          for 10 s: SIGTERM, SIGINT and SIGHUP each end the
#                          program within 2 s with exit code 0, quobe.ini whole
#   load-past-time         a load of teams.cat, then of EnumIDs.H, that burns the
#                          processor without counting a step: the window ends
#                          with 3, its log naming the file
#   focus-lost             the window loses the focus to a second one as it
#                          appears, four busy loops beside it: every thread but
#                          the main one at the program's nice value, and closes
#                          and SIGTERMs through a long start each end it within
#                          2 s with 0
#   period-end-files       a period's end with a 16 MB career file and a 60 MB
#                          jumbotron list: the main thread never busy for more
#                          than 0.5 s at a stretch, SIGTERM ends it within 2 s
#   lost-window            the window destroyed from outside in the lobby and in
#                          a running match: exit code 1, no crash
#   lost-display           the X server stopped under a running match: exit
#                          code 1, no crash
#   small-screen           on a 1280 x 1024 display the window fits the screen
#   start-headless         the README's start command in an environment without
#                          a display plays its batch of sample matches
#   sound-reason           a sound driver that does not exist: the box's text
#                          and, in the log, the sound library's reason
#   start-keeps-player     the start command over an installation a player has
#                          used: options, key configuration and saves stay,
#                          game files that went missing are written again
# Exit code 77 means skipped.
set -uo pipefail
mode="$1" make_sample="$2" build="$3" render_drivers="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"

game="$(mktemp -d "${TMPDIR:-/tmp}/yrra-e2e-XXXXXX")"
trap 'chmod -R u+w "$game" 2>/dev/null; rm -rf "$game"' EXIT
"$make_sample" "$game" || { echo "FAIL: make_sample_install"; exit 1; }
cmake --install "$build" --prefix "$game" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
[ -x "$game/torvane_Yrra" ] || { echo "FAIL: torvane_Yrra was not installed"; exit 1; }
[ -f "$game/Yrra_data.pak" ] || { echo "FAIL: Yrra_data.pak was not installed"; exit 1; }

# Message boxes go to standard error so that nothing waits for a click.
export YRRA_MESSAGE_BOXES=stderr
export SDL_AUDIO_DRIVER=dummy
# Only matters for sanitizer builds.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The caption of a fatal error before the window exists, and after (the window
# title and text 35 of the sample executable).
early="Torvane Yrra: "
late="Torvane Error: "

# Runs the program headless; it must end with the exit code and show the line.
expect_failure() {  # exit-code line [runner...]
    local code="$1" line="$2"
    shift 2
    out="$(cd "$game" && SDL_VIDEO_DRIVER=offscreen timeout 300 "$@" ./torvane_Yrra 2>&1)"
    rc=$?
    echo "$out"
    [ "$rc" -eq "$code" ] || { echo "FAIL: exit code $rc, expected $code"; exit 1; }
    grep -qxF "$line" <<<"$out" || { echo "FAIL: message not shown: $line"; exit 1; }
    # A hint that must follow the message on a line of its own.
    if [ -n "${hint:-}" ]; then
        [ "$(grep -A 1 -xF "$line" <<<"$out" | sed -n 2p)" = "$hint" ] ||
            { echo "FAIL: the message is not followed by: $hint"; exit 1; }
    fi
    echo "PASS"
    exit 0
}

# What this system's own build offers after the original's fixed texts.
texts_hint="Without the game, scripts/start.sh writes the sample installation (build/sample-install/, by tools/make_sample_install) and starts the program there; into a game folder, cmake --install build --prefix GAME_FOLDER puts the program and Yrra_data.pak beside TORVEX.EXE."
pack_hint="The pack comes with the build: cmake --install build --prefix GAME_FOLDER puts the program and Yrra_data.pak beside TORVEX.EXE; scripts/start.sh does it for the sample installation (build/sample-install/)."

window_session() {  # window-session mode [screen size]
    # Not exec: the installation is removed when this script ends.
    "$here/under_xvfb.sh" -s "${2:-1920x1080}" "$here/window_session.sh" "$1" "$game"
    exit $?
}

remove_texts_cache() {
    find "$game" -maxdepth 1 -iname 'torvane_Yrra_strings.txt' -delete
}

keyconfig='Data\DftKeybd.cfg'
prefs="$game/Data\\Prefs.txt"
# Where the key configuration's name was read, as a message names it.
named_in_prefs=" (in \"$game/Data/Prefs.txt\", line 1)"

case "$mode" in
no-texts)
    find "$game" -maxdepth 1 -iname 'torvex.exe' -delete
    remove_texts_cache
    hint="$texts_hint"
    expect_failure 1 "${early}Torvane Yrra runs from your Torvane folder. Put torvane_Yrra.exe beside TORVEX.EXE and start it from there."
    ;;
no-pack)
    rm -f "$game/Yrra_data.pak"
    hint="$pack_hint"
    expect_failure 1 "${early}Torvane Yrra is missing Yrra_data.pak. Keep it beside torvane_Yrra.exe."
    ;;
folder-exe)
    remove_texts_cache
    rm -f "$game/TORVEX.EXE" && mkdir "$game/TORVEX.EXE"
    expect_failure 1 "${early}Torvane Yrra cannot read its texts: TORVEX.EXE is a folder, not a file."
    ;;
folder-cache)
    remove_texts_cache
    mkdir "$game/torvane_Yrra_strings.txt"
    expect_failure 1 "${early}Torvane Yrra cannot read its text cache: torvane_Yrra_strings.txt is a folder, not a file."
    ;;
folder-pack)
    rm -f "$game/Yrra_data.pak" && mkdir "$game/Yrra_data.pak"
    expect_failure 1 "${early}Torvane Yrra cannot read its data pack: Yrra_data.pak is a folder, not a file."
    ;;
folder-keyconfig)
    rm -f "$game/Data/DftKeybd.cfg" && mkdir "$game/Data/DftKeybd.cfg"
    expect_failure 1 "${late}Configuration file \"$keyconfig\" is a folder, not a file.$named_in_prefs"
    ;;
folder-prefs)
    # Not fatal: the default key configuration is used and the program runs on.
    rm -f "$game/Data/Prefs.txt" && mkdir "$game/Data/Prefs.txt"
    export YRRA_EXPECT_LOG="${late}Preferences file \"$prefs\" is a folder, not a file; the default key configuration is used."
    window_session window
    ;;
damaged-exe)
    remove_texts_cache
    printf 'MZ but nothing more' >"$game/TORVEX.EXE"
    expect_failure 1 "${early}Torvane Yrra cannot read its texts: TORVEX.EXE is damaged or is not a Windows program."
    ;;
damaged-pack)
    printf 'PK but nothing more' >"$game/Yrra_data.pak"
    expect_failure 1 "${early}Torvane Yrra cannot read its data pack: Yrra_data.pak is damaged."
    ;;
read-only)
    # A first start in a game folder the user may not write to.
    remove_texts_cache
    runner=()
    if [ "$(id -u)" -eq 0 ]; then
        # Root writes anywhere; the program runs as an ordinary user instead.
        command -v setpriv >/dev/null || { echo "SKIP: running as root without setpriv"; exit 77; }
        runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
        chmod 755 "$game"
    fi
    chmod -R a-w "$game"
    expect_failure 1 "${early}Torvane Yrra cannot write its text cache torvane_Yrra_strings.txt beside TORVEX.EXE: Permission denied. Let it write to the game folder (or free some space) and start it again." "${runner[@]}"
    ;;
file-limit)
    # A first start under a file-size limit that the text cache crosses: the
    # write fails as on a full disk, whatever the start was given for SIGXFSZ,
    # and leaves nothing beside the program, not even what a start killed in
    # the middle of that write left earlier.
    remove_texts_cache
    stale="torvane_Yrra_strings.txt.tmp$(sh -c 'echo $$')-0"
    echo "0x0043=Cut" >"$game/$stale"
    (expect_failure 1 "${early}Torvane Yrra cannot write its text cache torvane_Yrra_strings.txt beside TORVEX.EXE: File too large. Let it write to the game folder (or free some space) and start it again." \
        env --default-signal=XFSZ prlimit --fsize=600 --) || exit 1
    left="$(ls -A "$game" | grep -F torvane_Yrra_strings)"
    [ -z "$left" ] || { echo "FAIL: left beside the program: $left"; exit 1; }
    ;;
empty-prefs)
    : >"$game/Data/Prefs.txt"
    expect_failure 1 "${late}Zero bytes read from $prefs!"
    ;;
missing-keyconfig)
    rm -f "$game/Data/DftKeybd.cfg"
    expect_failure 1 "${late}Configuration file \"$keyconfig\" is missing or cannot be opened.$named_in_prefs"
    ;;
prefs-dev-zero)
    # Read as it is, the device never ends.
    printf '/dev/zero\r\n' >"$game/Data/Prefs.txt"
    expect_failure 1 "${late}Configuration file \"/dev/zero\" is not a regular file.$named_in_prefs"
    ;;
big-pack)
    rm -f "$game/Yrra_data.pak" && truncate -s 300M "$game/Yrra_data.pak"
    expect_failure 1 "${early}Torvane Yrra cannot read its data pack: Yrra_data.pak is larger than 64 MiB, more than such a file can hold."
    ;;
title-utf8)
    # Text 67 in the text cache, which holds UTF-8 and is read as 8-bit text.
    remove_texts_cache
    printf '0x0023=Error\n0x0043=Torvane \xc3\xa9t\xc3\xa9\n' >"$game/torvane_Yrra_strings.txt"
    export YRRA_EXPECT_TITLE=$'Torvane \xc3\xa9t\xc3\xa9'
    window_session window
    ;;
caption-utf8)
    # The same title in the caption of an error box.
    remove_texts_cache
    printf '0x0023=Erreur\n0x0043=Torvane \xc3\xa9t\xc3\xa9\n' >"$game/torvane_Yrra_strings.txt"
    rm -f "$game/Data/DftKeybd.cfg"
    expect_failure 1 $'Torvane \xc3\xa9t\xc3\xa9 Erreur: '"Configuration file \"$keyconfig\" is missing or cannot be opened.$named_in_prefs"
    ;;
special-files)
    # Each file read whole would hang start-up (a pipe waits for a writer) or
    # fill memory. Some of them are fatal, others only reported while the
    # program runs on; either way the refusal must be shown, and at once.
    cp -a "$game/Data" "$game/Data.keep"
    refused() {
        grep -qF "Data/$file\" $why." "$game/special.log" 2>/dev/null ||
            grep -qF "Data/$file $why" "$game/special.log" 2>/dev/null
    }
    for file in teams.cat gauntlet.cfg game.cfg ARENA1.ENV HitAnims.lst SndFiles.lst AnimData/AnimAssm.txt \
        EnumIDs.H InfoBTxt.LST Plans/Rok.pbn Sounds/Arena.wav; do
        for kind in pipe zero big; do
            rm -rf "$game/Data" && cp -a "$game/Data.keep" "$game/Data"
            rm -f "$game/Data/$file"
            case "$kind" in
            pipe) mkfifo "$game/Data/$file" ;;
            zero) ln -s /dev/zero "$game/Data/$file" ;;
            big) truncate -s 1G "$game/Data/$file" ;;
            esac
            # A fresh log, so that it is only killed once it has shown something,
            # long after its exec: a subshell killed before would run the trap.
            rm -f "$game/special.log"
            (trap - EXIT && cd "$game" && SDL_VIDEO_DRIVER=offscreen exec ./torvane_Yrra >"$game/special.log" 2>&1) &
            pid=$!
            why="is not a regular file"
            [ "$kind" = big ] && why="is larger than 64 MiB, more than such a file can hold"
            shown=""
            deadline=$((SECONDS + 120))
            while [ "$SECONDS" -lt "$deadline" ]; do
                if refused; then
                    shown=1
                    break
                fi
                # It may have shown the message and ended since the look above.
                if ! kill -0 "$pid" 2>/dev/null; then
                    refused && shown=1
                    break
                fi
                sleep 0.1
            done
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            if [ -z "$shown" ]; then
                cat "$game/special.log"
                echo "FAIL: $file as $kind: no message \"... $why\""
                exit 1
            fi
            echo "ok: $file as $kind"
        done
    done
    echo "PASS"
    ;;
renderer-*)
    driver="${mode#renderer-}"
    [ -x "$render_drivers" ] || { echo "FAIL: no render_drivers program"; exit 1; }
    if ! "$render_drivers" | grep -qxF "$driver"; then
        echo "SKIP: SDL offers no \"$driver\" renderer here (it offers: $("$render_drivers" | tr '\n' ' '))"
        exit 77
    fi
    export SDL_RENDER_DRIVER="$driver" YRRA_RESIZE_WINDOW=1
    window_session window
    ;;
debug-overlay)
    export YRRA_PRESS_F2=1
    window_session window
    ;;
start-headless)
    # As on a server: nothing in the environment but the way to the tools.
    out="$(env -i PATH="$PATH" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} BUILD_DIR="$build" GAME_DIR="$game" \
        timeout 300 "$here/../../../scripts/start.sh" 2>&1)"
    rc=$?
    echo "$out"
    [ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc, expected 0"; exit 1; }
    grep -qF "sample matches" <<<"$out" || { echo "FAIL: no batch of sample matches"; exit 1; }
    grep -qE "^4 of 4 matches, " <<<"$out" || { echo "FAIL: the four matches were not played"; exit 1; }
    echo "PASS"
    ;;
start-keeps-player)
    # What a player leaves behind: changed options, a key configuration, a save.
    sed -i -e 's/^PeriodLength=.*/PeriodLength=120000\r/' -e 's/^Renderer=.*/Renderer=0\r/' "$game/Data/quobe.ini"
    sed -i '1s/^32 /65 /' "$game/Data/DftKeybd.cfg"
    cp "$game/Data/DftKeybd.cfg" "$game/Data/Mine.cfg" && printf 'Data\\Mine.cfg\r\n' >"$game/Data/Prefs.txt"
    head -c 300 /dev/urandom >"$game/Data/SAVE03.BIN"
    mkdir -p "$game/kept" && cp "$game/Data/quobe.ini" "$game/Data/DftKeybd.cfg" "$game/Data/Prefs.txt" \
        "$game/Data/SAVE03.BIN" "$game/kept/"
    rm "$game/Data/assets8/Lobby.bmp"
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY BUILD_DIR="$build" GAME_DIR="$game" \
        timeout 300 "$here/../../../scripts/start.sh" 2>&1)"
    [ $? -ne 124 ] || { echo "FAIL: the start command did not end"; exit 1; }
    echo "$out"
    for file in quobe.ini DftKeybd.cfg Prefs.txt SAVE03.BIN; do
        cmp "$game/kept/$file" "$game/Data/$file" || { echo "FAIL: Data/$file was not kept"; exit 1; }
    done
    [ -f "$game/Data/assets8/Lobby.bmp" ] || { echo "FAIL: a missing game file was not written again"; exit 1; }
    echo "PASS"
    ;;
small-screen)
    export YRRA_EXPECT_SCREEN=1280x1024
    window_session window 1280x1024
    ;;
stop-in-loads)
    # The writers of costly files live beside the render drivers.
    YRRA_TEST_DRIVERS="$(dirname "$render_drivers")" window_session "$mode"
    ;;
settings-rewritten)
    # A valid settings file of 900 KiB in LF lines, which the reader takes.
    python3 - "$game/Data/quobe.ini" <<'PY' || { echo "FAIL: no large quobe.ini"; exit 1; }
import sys
path = sys.argv[1]
text = open(path, "rb").read().replace(b"\r\n", b"\n")
text = text.replace(b"Difficulty=1\n", b"Difficulty=2\n")
assert b"Difficulty=2\n" in text
text += b";\n" * ((900 * 1024 - len(text)) // 2)
open(path, "wb").write(text)
PY
    window_session "$mode"
    ;;
stop-in-costly-loads)
    # The writers of costly files live beside the render drivers.
    export YRRA_TEST_DRIVERS="$(dirname "$render_drivers")"
    window_session "$mode"
    ;;
window | frontend-walk | quit-paths | aimed-lookups | main-thread-loads | early-signals | stuck-log | tostop-log | stalled-write | load-past-time | lost-window | lost-display | focus-lost | period-end-files)
    window_session "$mode"
    ;;
slow-pictures)
    writer="$(dirname "$render_drivers")/largest_jpeg"
    [ -x "$writer" ] || { echo "FAIL: no largest_jpeg program"; exit 1; }
    for name in SPLASHKV Lounge Ardoor1 Ardoor2 Ardoor3 Ardoor4; do
        rm -f "$game/Data/assets8/$name.bmp"
        "$writer" "$game/Data/assets8/$name.jpg" || { echo "FAIL: largest_jpeg"; exit 1; }
    done
    # The lobby's doors, lights and sign: each decoded at once, each slow.
    for stem in Dadoor Pldoor Opdoor ltlite rtlite; do
        for i in 1 2 3 4 5; do
            rm -f "$game/Data/assets8/$stem$i.bmp"
            "$writer" "$game/Data/assets8/$stem$i.jpg" slow-path || { echo "FAIL: largest_jpeg"; exit 1; }
        done
    done
    rm -f "$game/Data/assets8/Plsign.bmp"
    "$writer" "$game/Data/assets8/Plsign.jpg" slow-path || { echo "FAIL: largest_jpeg"; exit 1; }
    window_session "$mode"
    ;;
padded-lobby)
    writer="$(dirname "$render_drivers")/largest_jpeg"
    [ -x "$writer" ] || { echo "FAIL: no largest_jpeg program"; exit 1; }
    "$writer" "$game/padded.jpg" padded || { echo "FAIL: largest_jpeg"; exit 1; }
    # One file under the 26 names: 1.5 GB of pictures in 60 MB of disk.
    for name in Dadoor{1..5} Pldoor{1..5} Opdoor{1..5} ltlite{1..5} rtlite{1..5} Plsign; do
        rm -f "$game/Data/assets8/$name.bmp"
        ln "$game/padded.jpg" "$game/Data/assets8/$name.jpg" || { echo "FAIL: no link for $name"; exit 1; }
    done
    window_session "$mode"
    ;;
many-textures)
    writer="$(dirname "$render_drivers")/many_textures"
    [ -x "$writer" ] || { echo "FAIL: no many_textures program"; exit 1; }
    "$writer" "$game/Data" 64 || { echo "FAIL: many_textures"; exit 1; }
    # The GPU renderer on whatever device there is, a processor's included.
    sed -i 's/^Renderer=.*/Renderer=2\r/' "$game/Data/quobe.ini"
    window_session "$mode"
    ;;
view-size-stops)
    "$here/under_xvfb.sh" "$here/quit_paths.sh" "$game" view-size
    exit $?
    ;;
close-burst)
    "$here/under_xvfb.sh" "$here/quit_paths.sh" "$game" burst || exit $?
    writer="$(dirname "$render_drivers")/many_textures"
    [ -x "$writer" ] || { echo "FAIL: no many_textures program"; exit 1; }
    "$writer" "$game/Data" 0 || { echo "FAIL: many_textures"; exit 1; }
    "$here/under_xvfb.sh" "$here/quit_paths.sh" "$game" burst
    exit $?
    ;;
gpu-stop | gpu-stop-textures)
    if [ "$mode" = gpu-stop-textures ]; then
        writer="$(dirname "$render_drivers")/many_textures"
        [ -x "$writer" ] || { echo "FAIL: no many_textures program"; exit 1; }
        "$writer" "$game/Data" 120 || { echo "FAIL: many_textures"; exit 1; }
    fi
    sed -i 's/^Renderer=.*/Renderer=2\r/' "$game/Data/quobe.ini"
    window_session "$mode"
    ;;
sound-reason)
    # A sound driver the library does not have: the box's words, and the
    # library's reason in the log.
    log="$game/program.log"
    (cd "$game" && SDL_VIDEO_DRIVER=offscreen SDL_AUDIO_DRIVER=dummyx exec ./torvane_Yrra >/dev/null 2>"$log") &
    pid=$!
    for _ in $(seq 1200); do
        grep -qF "Direct Sound Creation Failed" "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    cat "$log"
    grep -qF "Direct Sound Creation Failed" "$log" || { echo "FAIL: no message about the sound device"; exit 1; }
    grep -qE "sound device cannot be opened: .*dummyx" "$log" ||
        { echo "FAIL: the sound library's reason is not in the log"; exit 1; }
    echo "PASS"
    ;;
batch)
    "$here/sim_session.sh" "$game"
    exit $?
    ;;
sim-*)
    # The writers of costly files live beside the render drivers.
    YRRA_TEST_DRIVERS="$(dirname "$render_drivers")" YRRA_ORTEX="$build/plantools/ortex" \
        "$here/sim_cli.sh" "$game" "${mode#sim-}"
    exit $?
    ;;
sample-play)
    "$here/sample_play.sh" "$game"
    exit $?
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
