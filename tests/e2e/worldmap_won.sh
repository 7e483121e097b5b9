#!/usr/bin/env bash
# The real binary under Xvfb on the demo data: a won level leads back to the world map with the next
# level open, and the medals book shows the wood medal of bronze the level earned. The level is won
# by playing back the replay fixture's recording of its won game, so that the win does not depend on
# when the loading thread has the level up. The screenshots stay in build/<preset>/e2e-worldmap-won.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/tests/e2e/lib/screen_run.sh"
begin_screen_run e2e-worldmap-won 275 "Game_Playback=1" test.ini save.bin
# The recording as the replay test keeps it: hex text, the seed and one record a line.
hex="$(tr -d ' \r\n' < "$src/tests/fixtures/replay/win.save.hex")"
for ((i = 0; i < ${#hex}; i += 2)); do
    printf "\\x${hex:i:2}"
done > data/save.bin

run() {
    local name="$1"
    run_game "$name" 240
    if grep -q "world map screen\|The game menu\|The medals book" gerr.log; then
        fail "$name: gerr.log says a screen of this run is not built"
    fi
}
# A player who has won nothing: Start shows the first comic (two clicks), level 1 loads and plays
# its recording back at once; clicks on the statistics window's OK, for as long as it may take the
# level to come up, end it. Then Medals on the world map. Frames of 275 ms (11 game steps).
save="save/VillageTime"
mkdir -p "$save"
printf '[Players]\r\namount=1\r\nplayer1=Anna\r\ncurrent=0\r\n' > "$save/profgame.ini"
printf '[Anna]\r\nmain_name=Anna\r\nAnna_level=1\r\nAnna_levelMax=1\r\n' > "$save/profile.ini"
{
    echo "frame 0 activate 1"
    echo "frame 2 keydown 0x20 0x00390001"
    echo "frame 3 keyup 0x20 0xC0390001"
    echo "frame 40 mousemove 0 150,254"
    echo "frame 41 lbuttondown 1 150,254"
    echo "frame 42 lbuttonup 0 150,254"
    for f in 70 80; do
        echo "frame $f lbuttondown 1 500,500"
        echo "frame $((f + 1)) lbuttonup 0 500,500"
    done
    for f in $(seq 100 6 400); do
        echo "frame $f mousemove 0 512,671"
        echo "frame $((f + 1)) lbuttondown 1 512,671"
        echo "frame $((f + 2)) lbuttonup 0 512,671"
    done
    echo "frame 410 mousemove 0 600,200"
    echo "frame 420 screenshot $out/worldmap-won.png"
    echo "frame 430 mousemove 0 512,726"
    echo "frame 431 lbuttondown 1 512,726"
    echo "frame 432 lbuttonup 0 512,726"
    echo "frame 440 mousemove 0 600,20"
    echo "frame 450 screenshot $out/book-won.png"
    echo "frame 452 close"
} | sort -s -n -k2,2 > "$work/won.txt"
run won
profile="$(tr -d '\r' < "$save/profile.ini")"
for line in "Anna_level=2" "Anna_levelMax=2"; do
    printf '%s\n' "$profile" | grep -qxF "$line" || fail "profile.ini lacks $line after the won level: $profile"
done
count="$(colours worldmap-won)"
[ "$count" -ge 64 ] || fail "worldmap-won.png shows only $count colours"
# Level 1 won (in its bonus time or not), level 2 the newest open one, level 3 still closed.
read -r r g b < <(pixel worldmap-won 190 504)
{ [ "$g" -gt $((r + 40)) ] && [ "$r" -lt 90 ]; } || { [ "$r" -gt 180 ] && [ "$g" -gt 140 ] && [ "$b" -lt 110 ]; } \
    || fail "the totem of the won level 1 shows $r $g $b"
crown worldmap-won 355 338 open
crown worldmap-won 500 461 hidden
# The 15 wood of level 1 passed the wood counter's (achievement 2) bronze threshold of 10: the book
# opened from the world map shows that medal opaque, its silver neighbour faint.
wood="$(printf '%s\n' "$profile" | sed -n 's/^Anna_achiv2=//p')"
[ -n "$wood" ] && [ "$wood" -ge 10 ] || fail "the wood counter is ${wood:-missing} after level 1"
count="$(colours book-won)"
[ "$count" -ge 64 ] || fail "book-won.png shows only $count colours"
read -r r1 g1 b1 < <(pixel book-won 164 545)
read -r r2 g2 b2 < <(pixel book-won 266 545)
[ $((g1 - g2)) -lt -40 ] || [ $((g1 - g2)) -gt 40 ] || [ $((r1 - r2)) -lt -40 ] || [ $((r1 - r2)) -gt 40 ] \
    || fail "the book shows no wood medal: $r1 $g1 $b1 beside $r2 $g2 $b2"
echo "e2e worldmap_won: ok"
