#!/usr/bin/env bash
# The real binary under Xvfb: it opens its window from game.ini, the renderer sizes it, it takes
# scripted input, lets a second copy leave at once, closes when told to (SIGTERM closes it as the
# player's close does) and writes the window back to profgame.ini. The close is sent once the checks
# are done, never at a fixed time: on a loaded machine the window has been seen to appear late.
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
source "$src/tests/support/xvfb.sh"
# SDL's X11 driver loads D-Bus, which keeps blocks to the process's end; built without frame
# pointers, their stacks come out stale and cannot be suppressed by library. Leaks of our own code
# are checked by the headless runs of the same binary (app_startup), so not here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The game runs on the demo data: a file it cannot find would stop it behind a message box.
link_demo_data "$src" .
printf '[main]\r\nname=E2E Window\r\npath=E2E Window\r\nxs=320\r\nys=200\r\nx=-1\r\ny=-1\r\nFullScreen=0\r\n' > game.ini
cat > input.txt <<'SCRIPT'
# a click, a typed letter, a wheel notch, then close
time 300 mousemove 0 10,10
time 350 lbuttondown 1 10,10
time 400 lbuttonup 0 10,10
time 450 keydown 0x41 0x001E0001
time 460 char 'a'
time 500 keyup 0x41 0xC01E0001
time 550 wheel 0x00780000 10,10
time 110000 close
SCRIPT

export GAME_SAVE_ROOT="$work/save"
export XDG_RUNTIME_DIR="$work"
export GAME_INPUT_SCRIPT="$work/input.txt"
export GAME="$game"
unset SDL_VIDEODRIVER
# The window is under test here, not the sound device: no sound card is needed.
export SDL_AUDIODRIVER=dummy
# SDL's GL renderers load drivers that keep allocations past their unloading; the software
# renderer presents the same frame.
export SDL_RENDER_DRIVER=software

run_once() {
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb "$work"

bash -c '
set -u
timeout -k 10 120 "$GAME" > first.out 2>&1 &
pid=$!
for i in $(seq 1 1200); do
    if timeout 10 xwininfo -root -tree 2>/dev/null | grep -q "\"E2E Window\""; then break; fi
    sleep 0.05
done
# The window opens at the size game.ini asks for; the renderer then sizes it to its 1024 x 768.
for i in $(seq 1 600); do
    if timeout 10 xwininfo -root -tree 2>/dev/null | grep "\"E2E Window\"" | grep -q "1024x768"; then break; fi
    sleep 0.05
done
if ! timeout 10 xwininfo -root -tree | grep "\"E2E Window\"" | grep -q "1024x768"; then
    echo "the 1024x768 window did not appear"; timeout 10 xwininfo -root -tree; cat first.out; kill $pid; exit 1
fi
# A second copy with the same name leaves at once with status 0 and leaves the first running.
GAME_INPUT_SCRIPT= timeout 20 "$GAME" > second.out 2>&1 || { echo "second copy failed: $?"; cat second.out; kill $pid; exit 1; }
kill -0 $pid || { echo "the first copy ended early"; exit 1; }
pkill -TERM -P $pid
wait $pid || { status=$?; echo "the game exited with $status"; cat first.out; exit 1; }
'
}

# One retry: a loaded machine has been seen to lose the first run's X connection; a real fault
# fails both runs.
if ! run_once; then
    echo "first run failed; gerr.log:"; cat gerr.log 2>/dev/null || true
    kill $xvfb 2>/dev/null || true
    rm -f "$work/display" first.out second.out
    run_once
fi

# Written back: the size read at start-up (the renderer's 1024 x 768 is not the player's choice),
# the position at the close (the renderer centred the window on the 1024 x 768 screen), windowed.
saved="$(tr -d '\r' < "save/E2E Window/profgame.ini")"
for line in "[main]" "xs=320" "ys=200" "x=0" "y=0" "FullScreen=0"; do
    if ! grep -xF "$line" <<< "$saved" > /dev/null; then
        echo "profgame.ini lacks $line:"; printf '%s\n' "$saved"; exit 1
    fi
done
if [ -f gerr.log ] && grep -q "Window not created" gerr.log; then
    cat gerr.log; exit 1
fi
echo "e2e platform_window: ok"
