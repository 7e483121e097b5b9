#!/usr/bin/env bash
# Without a display and without a video driver named, the game says so and ends with status 1
# instead of running in SDL's offscreen driver, unseen and crashing at its exit.
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
link_demo_data "$src" "$work" test.ini
cp "$src/game.ini" "$work/game.ini"
printf '[main]\r\nGame_No_Menu=1\r\n' > "$work/data/test.ini"
printf 'frame 30 close\n' > "$work/input.txt"

status=0
(
    cd "$work"
    unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
    SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=25 GAME_INPUT_SCRIPT="$work/input.txt" GAME_SAVE_ROOT="$work/save" \
        XDG_RUNTIME_DIR="$work" timeout 120 "$game" > "$work/game.out" 2>&1
) || status=$?
message="No display found: set DISPLAY, or SDL_VIDEODRIVER=dummy for a headless run"
fail() {
    echo "$1 (status $status)"
    echo "--- game output"; cat "$work/game.out"
    echo "--- gerr.log"; cat "$work/gerr.log" 2>/dev/null || true
    exit 1
}
[ "$status" -eq 1 ] || fail "the game did not end with status 1"
grep -qF "$message" "$work/game.out" || fail "stderr does not say that no display was found"
grep -qF "$message" "$work/gerr.log" || fail "gerr.log does not say that no display was found"
if ls "$work"/dump*.dmp > /dev/null 2>&1; then
    fail "the game crashed"
fi
echo "e2e no_display: ok"
