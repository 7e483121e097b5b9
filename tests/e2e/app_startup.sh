#!/usr/bin/env bash
# The real binary on the demo data, headless: the logo, the start-up stages behind the
# application-loading screen, then a close; and the no-menu start, which runs the stages at once
# and makes the "Test" player. Both end with status 0 and leave the player list in the save folder.
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The single-instance lock lives here: test runs of other checkouts on this machine must not meet it.
export XDG_RUNTIME_DIR="$work"

# A working folder over the demo data whose test switches the run may replace.
prepare() {
    local dir="$1"
    link_demo_data "$src" "$dir" test.ini
    cp "$src/game.ini" "$dir/game.ini"
}

run() {
    local dir="$1"
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=25 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" timeout 120 "$game" > "$dir/game.out" 2>&1
    ) || { status=$?; echo "the game in $dir exited with $status"; cat "$dir/game.out"; cat "$dir/gerr.log" 2>/dev/null; exit 1; }
    if grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        cat "$dir/game.out"; exit 1
    fi
}

players_of() {
    tr -d '\r' < "$1/save/VillageTime/profgame.ini" | sed -n '/^\[Players\]/,/^\[/p'
}

# Menu path: a key passes the logo; the stages run one per 25 ms step; the window closes later.
menu="$work/menu"
prepare "$menu"
printf '[main]\r\n' > "$menu/data/test.ini"
cat > "$menu/input.txt" <<'SCRIPT'
frame 20 keydown 0x20 0x00390001
frame 21 keyup 0x20 0xC0390001
frame 400 close
SCRIPT
run "$menu"
players="$(players_of "$menu")"
grep -x "amount=0" <<< "$players" > /dev/null || { echo "menu run: no player list saved"; echo "$players"; exit 1; }
grep -x "current=-1" <<< "$players" > /dev/null || { echo "menu run: a player was selected"; echo "$players"; exit 1; }

# No-menu path: the stages at once, the "Test" player added and selected, the level loaded directly.
nomenu="$work/nomenu"
prepare "$nomenu"
printf '[main]\r\nGame_No_Menu=1\r\n' > "$nomenu/data/test.ini"
printf 'frame 50 close\n' > "$nomenu/input.txt"
run "$nomenu"
players="$(players_of "$nomenu")"
for line in "amount=1" "player1=Test" "current=0"; do
    grep -x "$line" <<< "$players" > /dev/null || { echo "no-menu run: missing $line"; echo "$players"; exit 1; }
done
# Without a sound card (none here, none asked for): the game runs silent and the player's terminal
# stays clear of the sound driver's own complaints (ALSA prints eight lines through SDL), which
# go to gerr.log. A machine with a card opens it and has nothing to say either way.
silent="$work/silent"
prepare "$silent"
printf '[main]\r\nGame_No_Menu=1\r\n' > "$silent/data/test.ini"
printf 'frame 20 close\n' > "$silent/input.txt"
(
    cd "$silent"
    unset SDL_AUDIODRIVER
    SDL_VIDEODRIVER=dummy GAME_CLOCK_STEP=25 GAME_INPUT_SCRIPT="$silent/input.txt" \
        GAME_SAVE_ROOT="$silent/save" timeout 120 "$game" > "$silent/stdout" 2> "$silent/stderr"
) || { echo "the game without a sound card exited with $?"; cat "$silent/stderr"; exit 1; }
if [ -s "$silent/stderr" ]; then
    echo "without a sound card the game printed to stderr:"; cat "$silent/stderr"; exit 1
fi
if grep -q "sound is off" "$silent/gerr.log" && grep -q "ALSA lib" "$silent/gerr.log"; then
    grep -q "the audio driver said" "$silent/gerr.log" || { echo "gerr.log holds the driver's lines unannounced"; cat "$silent/gerr.log"; exit 1; }
fi
echo "e2e app_startup: ok"
