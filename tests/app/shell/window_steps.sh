# Sourced by the window sessions. Each step waits for what it checks (the
# window, a picture that has stopped changing, a change after a key) up to a
# generous bound instead of sleeping a fixed time: a loaded machine or a
# sanitizer build only makes them wait longer.
# The caller sets game (the folder the pictures go to) and pid (the program).

wait_bound=120 # seconds, for each wait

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

# name -> the colour of the first picture that is drawn; false when none came
# within the bound. (A splash picture may be gone before a second shot.)
drawn() {
    local name="$1" deadline=$((SECONDS + wait_bound)) now
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if now="$(shot "$name")" && lit "$now"; then
            echo "$now"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# name [before] -> the colour of the picture once it is drawn and has stopped
# changing (two pictures in a row alike) and, with BEFORE, differs from it.
# False when that did not come within the bound or the program ended.
settled() {
    local name="$1" before="${2:-}" deadline=$((SECONDS + wait_bound)) last="" now
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if now="$(shot "$name")" && lit "$now" && { [ -z "$before" ] || ! alike "$now" "$before"; }; then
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
    return 1
}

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

# A Space for each splash picture still up, until the lobby's, whose colour
# is left in lobby_picture. On a slow machine a key may reach a splash long
# after it was pressed, so a picture is taken for the lobby's only once it is
# there (greenish, and settled). False when none came.
to_lobby() {
    local _
    for _ in 1 2 3 4 5 6; do
        lobby_picture="$(settled splash-step)" || return 1
        greenish "$lobby_picture" && return 0
        xdotool key --window "$wid" space
        settled splash-next "$lobby_picture" >/dev/null || return 1
    done
    return 1
}

# key test name -> presses KEY on a settled picture until TEST (given the new
# picture's colour and name) holds of the picture it brings. Until the lobby
# any key only moves the splash on, and a splash also moves on by itself, so
# the first keys may go to the splash. The last picture before the key and
# the one after it are left in key_before and key_after.
press_until() {
    local key="$1" test="$2" name="$3" _
    for _ in 1 2 3 4 5; do
        key_before="$(settled "$name-before")" || return 1
        xdotool key --window "$wid" "$key"
        key_after="$(settled "$name" "$key_before")" || return 1
        "$test" "$key_after" "$name" && return 0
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

# From the lobby's picture (after to_lobby) to a running match by keys: Enter
# opens the lounge, Tab lights its arena door, Enter goes through it to the
# drome exterior and Enter there starts the match. The match runs once its
# picture has replaced the drome's and keeps changing. False when a step
# did not come.
to_match() {
    local lounge door
    xdotool key --window "$wid" Return
    lounge="$(settled lounge "$lobby_picture")" || return 1
    xdotool key --window "$wid" Tab
    door="$(settled door "$lounge")" || return 1
    xdotool key --window "$wid" Return
    settled drome "$door" >/dev/null || return 1
    xdotool key --window "$wid" Return
    redrawn drome.png match || return 1
    redrawn match.png match-moving
}
