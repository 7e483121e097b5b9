#!/usr/bin/env bash
# The real binary without a display on the demo data, for a player whose progress stands before the
# last level (30; the list also holds "Test", so the no-menu start plays as her): two clicks on the
# piles of wood win the level, then the whole way after the last level is walked: the statistics
# window and its OK, comic 5, the win screen, the high scores in insert mode with her total entered
# and their OK, the medals book after the win and its Close, and the main menu in expert mode.
# Frames of GAME_CLOCK_STEP=100 (4 game steps a frame; a screen's fade takes 10 frames). The
# screenshots stay in build/<preset>/e2e-win-sequence.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/scripts/demo_data.sh"
pngstat="$build/tools/pngstat"

out="$build/e2e-win-sequence"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
link_demo_data "$src" . test.ini
# Level 30 with one task of its own, the wood of its two piles: the way after the last level is what
# this run is about, not the level.
own_level_files "$src" . 30 task.ini
printf '[CollectWood]\r\ntype=collectResource\r\norder=1\r\nresource=Wood\r\nresourceValue=10\r\n' \
    > data/maps/30/task.ini
cp "$src/game.ini" game.ini
printf '[main]\r\nGame_No_Menu=1\r\n' > data/test.ini

fail() {
    echo "$1"
    echo "screenshots in $out"
    cat gerr.log 2>/dev/null || true
    exit 1
}

# Anna's progress: level 30 open and chosen, a total of 52000 after level 29 (the profile's
# "scores_level30"), tips off, the wood counter (achievement 2) at its bronze threshold of 10 still
# to reach.
save="save/VillageTime"
mkdir -p "$save"
printf '[Players]\r\namount=2\r\nplayer1=Anna\r\nplayer2=Test\r\ncurrent=0\r\n' > "$save/profgame.ini"
printf '[Anna]\r\nmain_name=Anna\r\nAnna_level=30\r\nAnna_levelMax=30\r\nAnna_tips=0\r\nAnna_scores_level30=52000\r\n[Test]\r\nmain_name=Test\r\nTest_level=1\r\nTest_levelMax=1\r\n' \
    > "$save/profile.ini"

# Level 30 (data/maps/30): the two piles of 5 wood at (300,680) and (640,520) complete the one task
# given above, to carry 10 wood. OK of the statistics window at (512,671), pressed until it takes it;
# the high scores' OK at (512,564) and the book's Close at (512,726).
cat > input.txt <<SCRIPT
frame 14 mousemove 0 300,668
frame 15 lbuttondown 1 300,668
frame 16 lbuttonup 0 300,668
frame 25 mousemove 0 640,508
frame 26 lbuttondown 1 640,508
frame 27 lbuttonup 0 640,508
frame 60 screenshot $out/level.png
frame 136 screenshot $out/statistics.png
frame 140 mousemove 0 512,671
frame 141 lbuttondown 1 512,671
frame 142 lbuttonup 0 512,671
frame 144 lbuttondown 1 512,671
frame 145 lbuttonup 0 512,671
frame 148 lbuttondown 1 512,671
frame 149 lbuttonup 0 512,671
frame 190 screenshot $out/comic.png
frame 264 screenshot $out/win.png
frame 320 screenshot $out/scores.png
frame 330 mousemove 0 512,564
frame 331 lbuttondown 1 512,564
frame 332 lbuttonup 0 512,564
frame 356 screenshot $out/book.png
frame 370 mousemove 0 512,726
frame 371 lbuttondown 1 512,726
frame 372 lbuttonup 0 512,726
frame 430 screenshot $out/menu.png
frame 440 close
SCRIPT

status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=100 GAME_INPUT_SCRIPT="$work/input.txt" \
    GAME_SAVE_ROOT="$work/save" XDG_RUNTIME_DIR="$work" timeout 240 "$game" > "$out/game.out" 2>&1 || status=$?
cp gerr.log "$out/gerr.log" 2>/dev/null || true
if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" "$out/game.out"; then
    cat "$out/game.out"
    fail "the game exited with $status"
fi
if grep -q "Not built: The world map's level marker\|Not built: The game screen's links" gerr.log; then
    fail "gerr.log says a part of this run is not built"
fi

shots=(level statistics comic win scores book menu)
for shot in "${shots[@]}"; do
    [ -f "$out/$shot.png" ] || fail "no screenshot $shot.png"
    read -r width height count < <("$pngstat" "$out/$shot.png")
    [ "$width" = 1024 ] && [ "$height" = 768 ] || fail "$shot.png is ${width}x${height}"
    [ "$count" -ge 64 ] || fail "$shot.png shows only $count colours"
done
# Each screen replaced the one before it.
for ((i = 1; i < ${#shots[@]}; i++)); do
    a="${shots[i - 1]}" b="${shots[i]}"
    [ "$("$pngstat" "$out/$a.png" "$out/$b.png" 0 0 1024 768)" -gt 100000 ] || fail "$b.png still shows $a"
done

pixel() {
    "$pngstat" "$out/$1.png" "$2" "$3"
}
# The statistics window's parchment stands over the middle of the level.
read -r r g b < <(pixel statistics 512 300)
[ "$r" -gt 200 ] && [ "$g" -gt 190 ] && [ "$b" -gt 140 ] || fail "no statistics window: $r $g $b"
# Comic 5 is a winter night: a dark blue sky.
read -r r g b < <(pixel comic 512 100)
[ "$b" -gt $((r + 30)) ] && [ "$r" -lt 80 ] || fail "comic 5 does not show its night sky: $r $g $b"
# The book after the win: the wood medal of bronze the level earned is opaque, its silver
# neighbour faint.
read -r r1 g1 b1 < <(pixel book 164 545)
read -r r2 g2 b2 < <(pixel book 266 545)
[ $((r1 - r2)) -lt -40 ] || [ $((r1 - r2)) -gt 40 ] || [ $((g1 - g2)) -lt -40 ] || [ $((g1 - g2)) -gt 40 ] \
    || fail "the book shows no wood medal: $r1 $g1 $b1 beside $r2 $g2 $b2"

# The high scores took her total after level 30 (more than her 52000 before it) in its place: after
# the 60000 of the default table, before its 48000.
scores="$(iconv -f UTF-16 -t UTF-8 "$save/scores.ini" | tr -d '\r')"
entry="$(printf '%s\n' "$scores" | awk '/^\[Score3\]/ { on = 1; next } /^\[/ { on = 0 } on')"
printf '%s\n' "$entry" | grep -qx "name=Anna" || fail "the fourth high score is not Anna's: $scores"
value="$(printf '%s\n' "$entry" | sed -n 's/^value=//p')"
[ -n "$value" ] && [ "$value" -gt 52000 ] && [ "$value" -lt 60000 ] || fail "Anna's high score is ${value:-missing}"

# Closing the book after the win started expert mode: the game begins again at level 1 with the
# progress cleared, and the level's tips are remembered.
profile="$(tr -d '\r' < "$save/profile.ini")"
for line in "Anna_expert=1" "Anna_level=1" "Anna_levelMax=1" "Anna_scores_level31=0" "Anna_tips30=1"; do
    printf '%s\n' "$profile" | grep -qxF "$line" || fail "profile.ini lacks $line after the win: $profile"
done
echo "e2e win_sequence: ok"
