#!/usr/bin/env bash
# The real binary under Xvfb with a window manager that frames its window: Alt+Enter to full screen
# and back twice puts the window where it was each time. A manager frames the window again only
# after it has left full screen, and a place set before that is taken as the frame's: the window
# came back lower by its title bar and right by its border.
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
source "$src/tests/support/xvfb.sh"
# As in platform_window: SDL's X11 driver keeps D-Bus blocks to the end.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work="$(mktemp -d)"
xvfb=""
manager=""
trap '[ -n "$manager" ] && kill $manager 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

link_demo_data "$src" .
printf '[main]\r\nname=E2E Framed\r\npath=E2E Framed\r\nxs=1024\r\nys=768\r\nx=-1\r\ny=-1\r\nFullScreen=0\r\n' > game.ini
printf 'time 110000 close\n' > input.txt

export GAME_SAVE_ROOT="$work/save"
export XDG_RUNTIME_DIR="$work"
export GAME_INPUT_SCRIPT="$work/input.txt"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export SDL_RENDER_DRIVER=software

start_xvfb "$work" 1280x1024
openbox --sm-disable > openbox.log 2>&1 &
manager=$!
timeout -k 10 120 "$game" > game.out 2>&1 &
pid=$!

# place: the client area's top-left corner and size, "X,Y WxH"; empty while there is no window.
place() {
    timeout 10 xwininfo -name "E2E Framed" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { w = $NF } /^ *Height/ { h = $NF }
        END { if (w != "") print x "," y " " w "x" h }'
}
# wait_for PATTERN: until the place matches (at most 60 s); prints the place.
wait_for() {
    local now=""
    for i in $(seq 1 1200); do
        now="$(place)"
        if [[ "$now" =~ $1 ]]; then
            echo "$now"
            return 0
        fi
        sleep 0.05
    done
    echo "the window's place is '$now', never $1" >&2
    cat game.out >&2
    return 1
}
# The keys go to the focused window, and an inactive game runs no frames: the window is activated
# as a click on it would.
alt_enter() {
    local id
    id="$(xdotool search --name "E2E Framed" | head -n 1)"
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    xdotool key --clearmodifiers alt+Return
}

fail() {
    echo "e2e platform_window_manager: $1"
    kill $pid 2>/dev/null || true
    exit 1
}

first="$(wait_for ' 1024x768$')" || fail "no window"
# The manager has framed the window once it has moved it off the place it asked for, or not at all.
sleep 1
first="$(place)"
for round in 1 2; do
    alt_enter
    wait_for '^0,0 1280x1024$' > /dev/null || fail "round $round: no full screen"
    alt_enter
    wait_for ' 1024x768$' > /dev/null || fail "round $round: no window again"
    # The place may be set once more when the manager has framed the window.
    back=""
    for i in $(seq 1 60); do
        back="$(place)"
        [ "$back" = "$first" ] && break
        sleep 0.05
    done
    [ "$back" = "$first" ] || fail "round $round: the window came back at $back, not $first"
done
pkill -TERM -P $pid
wait $pid || fail "the game exited with $?"
echo "e2e platform_window_manager: ok ($first)"
