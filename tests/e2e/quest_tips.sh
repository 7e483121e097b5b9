#!/usr/bin/env bash
# The tutorial tips and the quest window as a player meets them, in headless runs of the real
# binary on the demo data:
# - level 1 opens its first tip at the start, a click on the map closes it and opens the one that
#   points at the pile of wood; ticking "Do not show tips" and pressing OK takes it down and turns
#   the player's tips off, which the saved profile keeps;
# - level 4's chest opens the snake's quest scene, which holds the game until the player closes it
#   with a click after its first five seconds; the game then takes the player's clicks again.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/scripts/demo_data.sh"
pngstat="$build/tools/pngstat"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run <name> <level>, the input script on stdin: the level in a folder of its own.
run() {
    local dir="$work/$1"
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\nGame_No_Menu=1\r\nGame_Test_Level=%d\r\nGame_Log_On_Playback=1\r\nGame_Dump_Animations=1\r\n' "$2" > "$dir/data/test.ini"
    sed "s|@DIR@|$dir|g" > "$dir/input.txt"
    local status=0
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=25 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" timeout 240 "$game" > "$dir/game.out" 2>&1
    ) || status=$?
    if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        echo "the $1 run exited with $status"; tail -30 "$dir/game.out"; tail -20 "$dir/gerr.log" 2>/dev/null; exit 1
    fi
}

# changed <a> <b> <x y w h>: how many pixels of the rectangle differ between the two pictures.
changed() {
    "$pngstat" "$1" "$2" "$3" "$4" "$5" "$6"
}

events() {
    tr -d '\r' < "$1/log.txt" | grep '^\[Event\] ' | cut -d' ' -f2
}

# Level 1: the tip board lies at (12, 92), 340 by 150; its check box at (36, 198), OK at (252, 196).
run tips 1 <<'SCRIPT'
frame 0 activate 1
frame 10 screenshot @DIR@/first.png
frame 20 mousemove 0 700,700
frame 21 lbuttondown 1 700,700
frame 22 lbuttonup 0 700,700
frame 30 screenshot @DIR@/wood.png
frame 40 mousemove 0 50,212
frame 41 lbuttondown 1 50,212
frame 42 lbuttonup 0 50,212
frame 50 mousemove 0 292,213
frame 51 lbuttondown 1 292,213
frame 52 lbuttonup 0 292,213
frame 60 screenshot @DIR@/none.png
frame 70 close
SCRIPT
dir="$work/tips"
for picture in first wood none; do
    [ -f "$dir/$picture.png" ] || { echo "no $picture screenshot was written"; exit 1; }
done
# The board shows in the first two pictures and is gone from the last.
board=$(changed "$dir/first.png" "$dir/none.png" 12 92 340 150)
if [ "$board" -lt 20000 ]; then
    echo "the first tip's board did not show: $board pixels differ from the picture without it"; exit 1
fi
board=$(changed "$dir/wood.png" "$dir/none.png" 12 92 340 150)
if [ "$board" -lt 20000 ]; then
    echo "the wood tip's board did not show: $board pixels differ from the picture without it"; exit 1
fi
closed=$(events "$dir" | grep -cx 10 || true)
[ "$closed" -eq 2 ] || { echo "expected two tips closed, saw $closed"; exit 1; }
profile="$(tr -d '\r' < "$(find "$dir/save" -name profile.ini | head -1)")"
printf '%s\n' "$profile" | grep -qx "Test_tips=0" || { echo "the ticked box did not turn the tips off"; exit 1; }

# Level 4: the chest at (320, 420); the quest window at (212, 170), 600 by 420. A click before the
# scene's five seconds only skips its animation; the one at frame 500 closes it; the camp fire
# ordered after it sends a worker.
run quest 4 <<'SCRIPT'
frame 0 activate 1
frame 20 mousemove 0 320,400
frame 21 lbuttondown 1 320,400
frame 22 lbuttonup 0 320,400
frame 300 screenshot @DIR@/quest.png
frame 310 mousemove 0 512,400
frame 311 lbuttondown 1 512,400
frame 312 lbuttonup 0 512,400
frame 500 mousemove 0 512,400
frame 501 lbuttondown 1 512,400
frame 502 lbuttonup 0 512,400
frame 510 screenshot @DIR@/closed.png
frame 520 mousemove 0 380,616
frame 521 lbuttondown 1 380,616
frame 522 lbuttonup 0 380,616
frame 560 close
SCRIPT
dir="$work/quest"
for picture in quest closed; do
    [ -f "$dir/$picture.png" ] || { echo "no $picture screenshot was written"; exit 1; }
done
window=$(changed "$dir/quest.png" "$dir/closed.png" 212 170 600 420)
if [ "$window" -lt 100000 ]; then
    echo "the quest window did not show: $window pixels differ from the picture after it closed"; exit 1
fi
log="$(events "$dir")"
printf '%s\n' "$log" | grep -qx 9 || { echo "the chest opened no quest"; exit 1; }
# A worker sent after the quest: the window let go of the game.
printf '%s\n' "$log" | awk '$0 == 9 { quest = 1 } quest && $0 == 50 { sent = 1 } END { exit sent ? 0 : 1 }' \
    || { echo "no worker was sent after the quest window closed"; exit 1; }
echo "e2e quest_tips: ok (tip board $board pixels, quest window $window pixels)"
