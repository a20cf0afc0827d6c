# Sourced by the window sessions. Each step waits for what it checks (the
# window, a picture that has stopped changing, a change after a key) up to a
# generous bound instead of sleeping a fixed time: a loaded machine or a
# sanitizer build only makes them wait longer.
# The caller sets game (the folder the pictures go to) and pid (the program).

wait_bound=120 # seconds, for each wait

# Keys to the window. With YRRA_STALL_KEYS=SECONDS the program is stopped as
# they go and until that long after the last keys, as a loaded machine may
# leave it without a processor: a step that waits for what it checks only
# waits longer, one that waits a fixed time sends the next key before the
# screen that takes it is up.
stall_waker=""
send_keys() {
    if [ -n "${YRRA_STALL_KEYS:-}" ] && kill -STOP "$pid" 2>/dev/null; then
        [ -n "$stall_waker" ] && kill "$stall_waker" 2>/dev/null
        (
            sleep "$YRRA_STALL_KEYS"
            kill -CONT "$pid" 2>/dev/null
        ) &
        stall_waker=$!
    fi
    xdotool key --window "$wid" "$@"
}

# The program's visible window into wid; false when none came.
find_window() {
    local deadline=$((SECONDS + wait_bound))
    wid=""
    while [ "$SECONDS" -lt "$deadline" ]; do
        wid="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)"
        [ -n "$wid" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# name -> the window picture's mean colour as "r g b" (0-255), kept as NAME.png
shot() {
    import -window "$wid" "$game/$1.png" 2>/dev/null || return 1
    convert "$game/$1.png" -resize 1x1\! -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:
}

# The same picture give or take blinking lights: each channel within 2.
alike() {
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ");
    for (i = 1; i <= 3; ++i) if (x[i] - y[i] > 2 || y[i] - x[i] > 2) exit 1; exit 0 }'
}

# Something is drawn: not the black of a window whose picture has not come yet.
lit() { awk -v c="$1" 'BEGIN { split(c, v, " "); exit !(v[1] + v[2] + v[3] > 6) }'; }

# test name [before] -> the colour of the first picture that is drawn, of
# which TEST (given the colour and NAME) holds and, with BEFORE, that
# differs from it; false when none came within the bound or the program
# ended, with the colour last seen. (A splash picture may be gone before a
# second shot.)
came() {
    local test="$1" name="$2" before="${3:-}" deadline=$((SECONDS + wait_bound)) now=""
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || break
        if now="$(shot "$name")" && lit "$now" && "$test" "$now" "$name" &&
            { [ -z "$before" ] || ! alike "$now" "$before"; }; then
            echo "$now"
            return 0
        fi
        sleep 0.2
    done
    echo "$now"
    return 1
}

# name -> the colour of the first picture that is drawn.
drawn() { came true "$1"; }

# test name [before] -> as came, for a picture that has also stopped changing
# (two pictures in a row alike). Still is not finished: a program left
# without a processor shows a half-drawn picture, or the screen before the
# key, as still as a finished one. A key for a new screen therefore waits
# for the picture that screen is known by (its colour), not for any change.
settled_as() {
    local test="$1" name="$2" before="${3:-}" deadline=$((SECONDS + wait_bound)) last="" now=""
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || break
        if now="$(shot "$name")" && lit "$now" && "$test" "$now" "$name" &&
            { [ -z "$before" ] || ! alike "$now" "$before"; }; then
            if [ -n "$last" ] && alike "$now" "$last"; then
                echo "$now"
                return 0
            fi
            last="$now"
        else
            last=""
        fi
        sleep 0.2
    done
    echo "$now"
    return 1
}

# name [before] -> as settled_as, for any picture.
settled() { settled_as true "$@"; }

# colour name -> waits until the picture is alike COLOUR again; false after the bound.
back_to() {
    local want="$1" name="$2" deadline=$((SECONDS + wait_bound)) now
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if now="$(shot "$name")" && alike "$now" "$want"; then
            echo "$now"
            return 0
        fi
        sleep 0.2
    done
    echo "$now"
    return 1
}

# Waits until the program has ended; false when it still runs after the bound.
ended() {
    local deadline=$((SECONDS + wait_bound))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null
}

# Bluish: the blue channel clearly above red and green (the pause pictures'
# colour; the lobby is greenish).
bluish() { awk -v c="$1" 'BEGIN { split(c, v, " "); exit !(v[3] > v[1] + 10 && v[3] > v[2] + 10) }'; }
# Greenish: the green channel clearly above red and not below blue (the lobby).
greenish() { awk -v c="$1" 'BEGIN { split(c, v, " "); exit !(v[2] > v[1] + 10 && v[2] >= v[3]) }'; }
# Brownish: red above green above blue (the lounge, its arena door lit or not).
brownish() { awk -v c="$1" 'BEGIN { split(c, v, " "); exit !(v[1] > v[2] + 5 && v[2] > v[3] + 5) }'; }
not_brownish() { ! brownish "$1"; }

# A Space for each splash picture still up, until the lobby's, whose colour
# is left in lobby_picture and its picture in lobby.png. A splash also moves
# on by itself, and a key may reach it long after it was pressed, so a
# picture is taken for the lobby's only once it is there (greenish, and
# settled); a Space left over reaches the lobby, which ignores it. False
# when none came.
to_lobby() {
    local _
    for _ in 1 2 3 4 5 6; do
        lobby_picture="$(settled splash-step)" || return 1
        if greenish "$lobby_picture"; then
            cp "$game/splash-step.png" "$game/lobby.png"
            return 0
        fi
        send_keys space
        settled splash-next "$lobby_picture" >/dev/null || return 1
    done
    return 1
}

# picture name -> waits until the window's picture differs from PICTURE (a
# file of shot) in more than a thousand pixels, for a change too small to
# move the mean colour; false after the bound.
redrawn() {
    local picture="$1" name="$2" deadline=$((SECONDS + wait_bound)) changed
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if shot "$name" >/dev/null; then
            changed="$(compare -metric AE -fuzz 5% "$picture" "$game/$name.png" null: 2>&1)"
            # A large count comes in exponent notation (2.06e+06).
            awk -v c="$changed" 'BEGIN { exit !(c + 0 > 1000) }' && return 0
        fi
        sleep 0.2
    done
    return 1
}

# name -> waits until two pictures half a second apart are the same but for a
# hundred pixels (a running match changes more); false after the bound.
still() {
    local name="$1" deadline=$((SECONDS + wait_bound)) changed
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if shot "$name-first" >/dev/null && sleep 0.5 && shot "$name" >/dev/null; then
            changed="$(compare -metric AE -fuzz 5% "$game/$name-first.png" "$game/$name.png" null: 2>&1)"
            awk -v c="$changed" 'BEGIN { exit !(c + 0 <= 100) }' && return 0
        fi
        sleep 0.2
    done
    return 1
}

# From the lobby (after to_lobby) to a running match by keys: Enter opens the
# lounge, Tab lights its arena door, Enter goes through it to the drome
# exterior and Enter there starts the match. Keys wait in the program's
# queue and screens change between its frames, so a key sent before the
# screen it is meant for is up goes to the screen before: each key that
# opens a screen is followed by the picture of that screen before the next
# one goes. The lounge is brownish, the drome is the picture after it that
# is not; the match has come once the picture is no longer the drome's, and
# runs once it keeps changing. False when a step did not come.
to_match() {
    local lounge drome
    send_keys Return
    lounge="$(settled_as brownish lounge)" || return 1
    send_keys Tab
    settled_as brownish door "$lounge" >/dev/null || return 1
    send_keys Return
    drome="$(settled_as not_brownish drome)" || return 1
    send_keys Return
    came true match "$drome" >/dev/null || return 1
    redrawn match.png match-moving
}

# picture-a picture-b side -> how many pixels differ in the left or right
# third of the two pictures (of the same size).
third_changed() {  # a b left|right
    local w h x changed
    read -r w h < <(identify -format "%w %h\n" "$1") || return 1
    x=0
    [ "$3" = right ] && x=$((w - w / 3))
    convert "$1" -crop "$((w / 3))x$h+$x+0" +repage "$game/third-a.png" &&
        convert "$2" -crop "$((w / 3))x$h+$x+0" +repage "$game/third-b.png" || return 1
    # compare ends with 1 when the pictures differ.
    changed="$(compare -metric AE -fuzz 5% "$game/third-a.png" "$game/third-b.png" null: 2>&1)"
    awk -v c="$changed" 'BEGIN { print c + 0 }'
}

# picture side more|same name -> waits until the window's SIDE third differs
# from PICTURE in more than a thousand pixels (more) or in at most a hundred
# (same), in two pictures in a row; the window's picture is kept as NAME.png.
# False after the bound.
third_becomes() {  # picture left|right more|same name
    local picture="$1" side="$2" want="$3" name="$4" deadline=$((SECONDS + wait_bound)) changed held=0
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if shot "$name" >/dev/null && changed="$(third_changed "$picture" "$game/$name.png" "$side")"; then
            if { [ "$want" = more ] && [ "$changed" -gt 1000 ]; } ||
                { [ "$want" = same ] && [ "$changed" -le 100 ]; }; then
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
