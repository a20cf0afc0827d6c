#!/usr/bin/env bash
# Runs inside the virtual X server: real key presses go past the splash to the
# lobby, Right and Left light the doors on either side of the play door,
# Escape opens the pause menu and Escape again comes back, Enter opens
# the lounge (with a pause menu of its own), and Escape on
# an open menu of the developer overlay stays there; each step is seen in the
# window's picture, waited for rather than expected after a fixed time.
#   frontend_walk.sh GAME_FOLDER
set -uo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/window_steps.sh"
cd "$game"

./torvane_Yrra >program.log 2>&1 &
pid=$!
fail() {
    cat program.log
    echo "FAIL: $1"
    kill "$pid" 2>/dev/null
    exit 1
}
find_window || fail "no window appeared"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
# Keys before the first picture would reach a program still starting.
splash="$(drawn splash)" || fail "no splash picture came"
echo "splash: $splash"

to_lobby || fail "no lobby picture after the splash (${lobby_picture:-none})"
lobby="$lobby_picture"
echo "lobby: $lobby"
send_keys Escape
pause="$(settled_as bluish pause)" || fail "Escape on the lobby opened no pause menu ($pause)"
echo "pause menu: $pause"
cmp -s lobby.png pause.png && fail "the pictures are the same"
send_keys Escape
back="$(back_to "$lobby" back)" || fail "the second Escape did not bring the lobby back ($back, expected $lobby)"
echo "back: $back"
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"

# The doors stand options, play, match information from left to right; the
# play door is lit. Right lights the door on its right, Left the one on its
# left, and the light comes back to the play door.
step_light() {  # key lit-side dark-side
    send_keys "$1"
    third_becomes lobby.png "$2" more "light-$1" || fail "$1 from the play door lit no door on the $2"
    third_becomes lobby.png "$3" same "light-$1" || fail "$1 from the play door changed the $3 of the lobby"
    send_keys "$4"
    third_becomes lobby.png "$2" same "light-back" || fail "$4 did not bring the light back to the play door"
    echo "$1 lit the door on the $2, $4 the play door again"
}
step_light Right right left Left
step_light Left left right Right

# Enter opens the lit play door into the lounge; Escape there opens the pause
# menu, and Escape again brings the lounge back.
send_keys Return
lounge="$(settled_as brownish lounge)" || fail "Enter on the lobby did not open the lounge ($lounge)"
echo "lounge: $lounge"
send_keys Escape
lpause="$(settled_as bluish lounge-pause)" || fail "Escape on the lounge opened no pause menu ($lpause)"
echo "lounge pause menu: $lpause"
send_keys Escape
again="$(back_to "$lounge" lounge-again)" || fail "the second Escape did not bring the lounge back ($again, expected $lounge)"

# With a menu of the developer overlay open, Escape stays with the overlay and
# never reaches the game: once F2 has closed the overlay after it, no pause
# menu is there.
send_keys F2
overlay="$(settled overlay "$lounge")" || fail "F2 showed no overlay"
echo "overlay: $overlay"
xdotool mousemove --window "$wid" 20 8 click 1
redrawn overlay.png menu || fail "the click opened no menu of the overlay"
send_keys Escape
send_keys F2
after="$(settled after-menu "$overlay")" || fail "F2 did not close the overlay"
echo "Escape on the menu, then F2: $after"
bluish "$after" && fail "Escape went through the open menu to the game ($after)"
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"

python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close"
ended || fail "the program did not end after its window was closed"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
echo "PASS"
