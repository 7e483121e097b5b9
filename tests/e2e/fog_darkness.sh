#!/usr/bin/env bash
# Demo level 3 lies under fog, with a clear patch around the barn and one around each pile of
# wood. Headless runs of the real binary on it, in a copy of the level whose clock runs into the
# darkness soon and whose one task is the wood of the two piles:
# - a worker sent from the barn to the first pile walks through the fog, and the ground between
#   the two clear patches, grey under the fog before the walk, is green after it;
# - the darkness phase that follows darkens the picture;
# - a player who collects both piles wins the level.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/scripts/demo_data.sh"
pngstat="$build/tools/pngstat"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run <name> <input script>: the level in a folder of its own, ended by the script's close. Every
# frame is one 25 ms step drawn by the sanitized game, so a busy machine takes minutes per run: the
# time limit only catches a hang.
run() {
    local dir="$work/$1"
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini
    own_level_files "$src" "$dir" 3 balance.ini task.ini
    # 6 s of bonus time, 2 s of level time and 6 s of darkness.
    sed 's/^tBonusTime=.*/tBonusTime=6000/; s/^tLevelTime=.*/tLevelTime=2000/; s/^tDarkTime=.*/tDarkTime=6000/' \
        "$src/data/maps/3/balance.ini" > "$dir/data/maps/3/balance.ini"
    printf '[CollectWood]\r\ntype=collectResource\r\norder=1\r\nresource=Wood\r\nresourceValue=15\r\n' \
        > "$dir/data/maps/3/task.ini"
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\nGame_No_Menu=1\r\nGame_Test_Level=3\r\n' > "$dir/data/test.ini"
    sed "s|@DIR@|$dir|g" > "$dir/input.txt"
    local status=0
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=25 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" timeout 600 "$game" > "$dir/game.out" 2>&1
    ) || status=$?
    if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        echo "the $1 run exited with $status"; tail -30 "$dir/game.out"; tail -20 "$dir/gerr.log" 2>/dev/null; exit 1
    fi
}

# field <picture> <x y width height> <n>: the n-th figure pngstat gives for the rectangle (4
# brightness, 5 green pixels per thousand).
field() {
    "$pngstat" "$1" "$2" "$3" "$4" "$5" | cut -d' ' -f"$6"
}

# The first pile stands at (420, 300), the barn at (170, 560); the ground at (270..330, 400..440)
# lies on the way between them, under the fog. The far corner (560..760, 560..680) stays under
# the fog throughout. The first click starts the clock: 6 s of bonus time and 2 s of level time
# before the darkness begins, 320 frames.
run walk <<'SCRIPT'
frame 0 activate 1
frame 10 screenshot @DIR@/before.png
frame 20 mousemove 0 420,300
frame 21 lbuttondown 1 420,300
frame 22 lbuttonup 0 420,300
frame 280 screenshot @DIR@/walked.png
frame 440 screenshot @DIR@/dark.png
frame 460 close
SCRIPT
dir="$work/walk"
for picture in before walked dark; do
    [ -f "$dir/$picture.png" ] || { echo "no $picture screenshot was written"; exit 1; }
done
covered=$(field "$dir/before.png" 270 400 60 40 5)
cleared=$(field "$dir/walked.png" 270 400 60 40 5)
if [ "$covered" -gt 50 ] || [ "$cleared" -lt 500 ]; then
    echo "the walk did not clear the fog: green per thousand $covered before, $cleared after"; exit 1
fi
light=$(field "$dir/walked.png" 560 560 200 120 4)
dark=$(field "$dir/dark.png" 560 560 200 120 4)
if [ $((light - dark)) -lt 25 ]; then
    echo "the darkness did not darken the picture: brightness $light before, $dark in it"; exit 1
fi

# Both piles give the 15 wood the level asks for, on top of the 5 it starts with. The won level
# ends only when its statistics window is closed: from the frame the window may show, a click on
# its board finishes the count and OK closes it, again and again until the window has taken them
# (the board ignores both while it fades in).
{
    cat <<'SCRIPT'
frame 0 activate 1
frame 20 mousemove 0 420,300
frame 21 lbuttondown 1 420,300
frame 22 lbuttonup 0 420,300
frame 30 mousemove 0 700,520
frame 31 lbuttondown 1 700,520
frame 32 lbuttonup 0 700,520
SCRIPT
    for f in $(seq 400 40 1360); do
        printf 'frame %d mousemove 0 300,300\nframe %d lbuttondown 1 300,300\nframe %d lbuttonup 0 300,300\n' \
            "$f" "$((f + 1))" "$((f + 2))"
        printf 'frame %d mousemove 0 512,671\nframe %d lbuttondown 1 512,671\nframe %d lbuttonup 0 512,671\n' \
            "$((f + 20))" "$((f + 21))" "$((f + 22))"
    done
    echo "frame 1400 close"
} | run win
profile="$(tr -d '\r' < "$work/win/save/VillageTime/profile.ini")"
for line in "Test_levelMax=4" "Test_perfect_level3=1"; do
    printf '%s\n' "$profile" | grep -qxF "$line" || { echo "the level was not won: profile.ini lacks $line"; exit 1; }
done
echo "e2e fog_darkness: ok (green per thousand $covered -> $cleared, brightness $light -> $dark)"
