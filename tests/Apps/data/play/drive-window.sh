#!/bin/sh
# Plays the window scene on an X display and uses it as a person would, through X's own input
# events: a click on the button, a click on the field, "abc" typed and Enter, a picture of the
# window, then Escape. The clicks are placed for a window of 320 x 200 (the scene is laid out in
# fractions of the screen). Writes play.log (what vontra printed), window.xwd and status
# (vontra's exit status) into OUT.
# usage: drive-window.sh VONTRA SCENE WIDTH HEIGHT OUT
set -u
vontra=$1 scene=$2 width=$3 height=$4 out=$5

"$vontra" play "$scene" --width "$width" --height "$height" --shots "$out/shots" >"$out/play.log" 2>&1 &
player=$!

fail() {
    echo "drive-window: $1" >&2
    kill "$player" 2>/dev/null
    wait "$player"
    exit 1
}

# Waits up to 10 s for the line in vontra's output.
wait_for() {
    tries=0
    until grep -qxF "$1" "$out/play.log"; do
        tries=$((tries + 1))
        [ "$tries" -gt 200 ] && fail "vontra never printed \"$1\""
        sleep 0.05
    done
}

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^vontra play') || fail "no window appeared"
set -- $window
window=$1
# The frame loop runs once the first frame's picture (of the scene's load) is written.
tries=0
until [ -f "$out/shots/01-Window.png" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 200 ] && fail "no frame ran"
    sleep 0.05
done

xdotool mousemove --window "$window" 80 130 click 1
wait_for "[info] the button was clicked"
xdotool mousemove --window "$window" 240 130 click 1
wait_for "[info] editing the field"
xdotool type --delay 30 abc
xdotool key Return
wait_for "[info] abc"
sleep 0.3  # a few more frames shown
xwd -silent -id "$window" -out "$out/window.xwd" || fail "xwd could not take the window's picture"
xdotool key Escape

tries=0
while kill -0 "$player" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 200 ] && fail "Escape did not close the window"
    sleep 0.05
done
wait "$player"
echo $? >"$out/status"
