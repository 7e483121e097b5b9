#!/usr/bin/env bash
# SIGTERM and SIGINT end the game cleanly at any time. Headless on the demo data, the game closes
# as if the player had closed it: the shutdown runs and writes the window back to profgame.ini, and
# the status is 0. Under Xvfb without any data, the game stops behind a modal "file not found" box;
# the signal still ends it at once.
set -euo pipefail
# The game is started in the background, where the shell ignores SIGINT for it; env gives it back
# its default action, as a game started from a terminal has.
game="$1"
src="$2"
build="$3"
source "$src/scripts/demo_data.sh"
source "$src/tests/support/xvfb.sh"

work="$(mktemp -d)"
xvfb=""
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

# wait_for <seconds> <command...>: true once the command succeeds.
wait_for() {
    local seconds="$1"
    shift
    for _ in $(seq 1 $((seconds * 20))); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}

gone() { ! kill -0 "$pid" 2>/dev/null; }

show() {
    echo "--- game output"; cat "$1/game.out" 2>/dev/null || true
    echo "--- gerr.log"; cat "$1/gerr.log" 2>/dev/null || true
}

# headless <signal>: the no-menu game on level 1, running until the signal comes.
headless() {
    local signal="$1" dir="$work/headless-$1"
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\nGame_No_Menu=1\r\n' > "$dir/data/test.ini"
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=25 GAME_SAVE_ROOT="$dir/save" \
            XDG_RUNTIME_DIR="$dir" exec env --default-signal=INT "$game" > "$dir/game.out" 2>&1
    ) &
    pid=$!
    # The "Test" player's record is written once the start-up stages have run.
    if ! wait_for 120 test -s "$dir/save/VillageTime/profile.ini"; then
        echo "headless $signal: the game did not start"; show "$dir"; exit 1
    fi
    kill -s "$signal" "$pid"
    if ! wait_for 60 gone; then
        echo "headless $signal: the game still runs 60 s after the signal"; show "$dir"; exit 1
    fi
    local status=0
    wait "$pid" || status=$?
    pid=""
    if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        echo "headless $signal: the game ended with $status"; show "$dir"; exit 1
    fi
    tr -d '\r' < "$dir/save/VillageTime/profgame.ini" | grep -qx "FullScreen=0" \
        || { echo "headless $signal: the shutdown did not write profgame.ini"; show "$dir"; exit 1; }
}

# boxed <signal>: a real window and no data: the first missing file's box waits for a click.
boxed() {
    local signal="$1" dir="$work/boxed-$1"
    mkdir -p "$dir"
    cp "$src/game.ini" "$dir/game.ini"
    (
        cd "$dir"
        unset SDL_VIDEODRIVER
        # SDL's X11 driver loads D-Bus, which keeps blocks to the process's end (see
        # platform_window.sh); the process ends inside the box here anyway.
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
            SDL_RENDER_DRIVER=software GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" \
            exec env --default-signal=INT "$game" > "$dir/game.out" 2>&1
    ) &
    pid=$!
    if ! wait_for 120 grep -q "file not found" "$dir/gerr.log"; then
        echo "boxed $signal: no message box for the missing data"; show "$dir"; exit 1
    fi
    kill -s "$signal" "$pid"
    if ! wait_for 30 gone; then
        echo "boxed $signal: the game still waits in its message box 30 s after the signal"; show "$dir"; exit 1
    fi
    pid=""
}

# at_start: SIGTERM raised while the game's libraries start, before its main runs (a signal sent
# right after the launch): the game closes as for any later one, with status 0 and its gerr.log.
at_start() {
    local dir="$work/at-start" probe="$build/tests/libsignal_at_start.so" status=0
    [ -f "$probe" ] || { echo "at start: no $probe"; exit 1; }
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\nGame_No_Menu=1\r\n' > "$dir/data/test.ini"
    (
        cd "$dir"
        # The sanitizer's runtime asks to come first among the libraries; the probe has none of it.
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" SDL_VIDEODRIVER=dummy \
            SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=25 GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" \
            timeout 120 env LD_PRELOAD="$probe" "$game" > "$dir/game.out" 2>&1
    ) || status=$?
    if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        echo "at start: the game ended with $status"; show "$dir"; exit 1
    fi
    [ -s "$dir/gerr.log" ] || { echo "at start: no gerr.log"; show "$dir"; exit 1; }
}

at_start
for signal in TERM INT; do
    headless "$signal"
done
start_xvfb "$work"
for signal in TERM INT; do
    boxed "$signal"
done
echo "e2e signals: ok"
