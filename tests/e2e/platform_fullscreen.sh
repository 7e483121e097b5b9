#!/usr/bin/env bash
# Full screen under Xvfb without a window manager: nobody but the game sizes its window, so the
# window itself must cover the screen, or the scaled picture is cut off at the windowed size.
# The screen is larger than the game's picture and of another aspect, so a window left at the
# asked-for size shows.
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
source "$src/tests/support/xvfb.sh"
# As in platform_window: SDL's X11 driver keeps D-Bus blocks to the end.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

link_demo_data "$src" .
printf '[main]\r\nname=E2E Full\r\npath=E2E Full\r\nxs=320\r\nys=200\r\nx=40\r\ny=30\r\nFullScreen=1\r\n' > game.ini
printf 'time 110000 close\n' > input.txt

export GAME_SAVE_ROOT="$work/save"
export XDG_RUNTIME_DIR="$work"
export GAME_INPUT_SCRIPT="$work/input.txt"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export SDL_RENDER_DRIVER=software

start_xvfb "$work" 1600x1000
timeout -k 10 120 "$game" > game.out 2>&1 &
pid=$!
geometry=""
for i in $(seq 1 1200); do
    geometry="$(timeout 10 xwininfo -root -tree 2>/dev/null | grep '"E2E Full"' | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -n 1 || true)"
    if [ "$geometry" = "1600x1000+0+0" ]; then break; fi
    sleep 0.05
done
if [ "$geometry" != "1600x1000+0+0" ]; then
    echo "the full-screen window is $geometry, not the 1600x1000 screen"; timeout 10 xwininfo -root -tree; cat game.out
    kill $pid; exit 1
fi
# Closed once the window was seen, never at a fixed time (a loaded machine shows it late); SIGTERM
# closes it as the player's close does.
pkill -TERM -P $pid
wait $pid || { status=$?; echo "the game exited with $status"; cat game.out; exit 1; }

# Full screen keeps the windowed position read at start-up.
saved="$(tr -d '\r' < "save/E2E Full/profgame.ini")"
for line in "FullScreen=1" "x=40" "y=30" "xs=320" "ys=200"; do
    if ! grep -xF "$line" <<< "$saved" > /dev/null; then
        echo "profgame.ini lacks $line:"; printf '%s\n' "$saved"; exit 1
    fi
done
echo "e2e platform_fullscreen: ok"
