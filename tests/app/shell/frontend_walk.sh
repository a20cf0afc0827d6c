#!/usr/bin/env bash
# Runs inside the virtual X server: real key presses go past the splash to the
# lobby, Escape opens the pause menu and Escape again comes back, Enter opens
# the lounge (with a pause menu of its own), and Escape on
# an open menu of the developer overlay stays there; each step is seen in the
# window's picture.
#   frontend_walk.sh GAME_FOLDER
set -uo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
cd "$game"

./torvane_Yrra >program.log 2>&1 &
pid=$!
fail() {
    cat program.log
    echo "FAIL: $1"
    kill "$pid" 2>/dev/null
    exit 1
}
wid=""
for _ in $(seq 100); do
    wid="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)"
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$wid" ] || fail "no window appeared"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 1

shot() {  # name -> the window picture's mean colour as "r g b" (0-255)
    import -window "$wid" "$game/$1.png" || fail "no screenshot $1"
    convert "$game/$1.png" -resize 1x1\! -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:
}
press() {  # key
    xdotool key --window "$wid" "$1"
    sleep 1.5
}
# Bluish: the blue channel clearly above red (the pause pictures' colour).
bluish() { awk -v c="$1" 'BEGIN { split(c, v, " "); exit !(v[3] > v[1] + 15) }'; }
# The same picture give or take the lobby's blinking lights: each channel within 2.
alike() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ");
    for (i = 1; i <= 3; ++i) if (x[i] - y[i] > 2 || y[i] - x[i] > 2) exit 1; exit 0 }'; }

# Three splash pictures, one key each.
for _ in 1 2 3; do press space; done
lobby="$(shot lobby)"
echo "lobby: $lobby"
press Escape
pause="$(shot pause)"
echo "pause menu: $pause"
[ "$pause" != "$lobby" ] || fail "Escape on the lobby changed nothing on screen"
bluish "$pause" || fail "the pause menu is not on screen ($pause)"
cmp -s lobby.png pause.png && fail "the pictures are the same"
press Escape
back="$(shot back)"
echo "back: $back"
alike "$back" "$lobby" || fail "the second Escape did not bring the lobby back ($back, expected $lobby)"
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"

# Enter opens the lit play door into the lounge; Escape there opens the pause
# menu, and Escape again brings the lounge back.
press Return
lounge="$(shot lounge)"
echo "lounge: $lounge"
alike "$lounge" "$lobby" && fail "Enter on the lobby did not open the lounge ($lounge)"
press Escape
lpause="$(shot lounge-pause)"
echo "lounge pause menu: $lpause"
bluish "$lpause" || fail "Escape on the lounge opened no pause menu ($lpause)"
press Escape
again="$(shot lounge-again)"
alike "$again" "$lounge" || fail "the second Escape did not bring the lounge back ($again, expected $lounge)"

# With a menu of the developer overlay open, Escape closes the menu and never
# reaches the game: no pause menu comes.
press F2
xdotool mousemove --window "$wid" 20 8 click 1
sleep 1
menu="$(shot menu)"
echo "overlay menu: $menu"
press Escape
after="$(shot after-menu)"
echo "Escape on the menu: $after"
bluish "$after" && fail "Escape went through the open menu to the game ($after)"
press F2
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"

python3 "$here/close_window.py" "$wid" || fail "could not ask the window to close"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
echo "PASS"
