#!/usr/bin/env bash
# The real binary under Xvfb on the demo data, for a player who has won levels 1 and 2 (level 1
# within its bonus time): the application-loading screen shows the game logo and its bar; the main
# menu's Start shows the world map with the totems of the three open levels and the marker ring
# around the level to play, the panel of a totem under the mouse, a click on totem 1 moving the
# marker there, Play showing the level-loading screen (logo, loading hint, the level's task pads,
# bar) and then level 1; Escape slides the in-game menu in, its Options open and close, Exit asks
# and, answered Yes, leaves to the main menu; Start shows the world map again and Medals opens the
# book, whose right arrow turns a page. The screenshots stay in build/<preset>/e2e-worldmap.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/tests/e2e/lib/screen_run.sh"
begin_screen_run e2e-worldmap 25 "" test.ini

# The player's progress: levels 1 and 2 won (1 in its bonus time, 2 in 2:05 after a total of 640),
# level 3 open and chosen, and the wood counter (achievement 2) past its bronze medal at 10.
save="save/VillageTime"
mkdir -p "$save"
printf '[Players]\r\namount=1\r\nplayer1=Anna\r\ncurrent=0\r\n' > "$save/profgame.ini"
printf '[Anna]\r\nmain_name=Anna\r\nAnna_level=3\r\nAnna_levelMax=3\r\nAnna_perfect_level1=1\r\nAnna_scores_level2=640\r\nAnna_scores_level3=1400\r\nAnna_time_level1=61\r\nAnna_time_level2=125\r\nAnna_achiv2=15\r\n' \
    > "$save/profile.ini"

run() {
    local name="$1"
    run_game "$name" 240
    if grep -q "world map screen\|The game menu\|The medals book" gerr.log; then
        fail "$name: gerr.log says a screen of this run is not built"
    fi
}

# Places on the world map (data/maps/55/map.ini, data/menu/globalMap.ini): totems 1 to 5 stand at
# (200,560) (355,402) (510,517) (665,547) (820,330), totem 6 at (665,330); the marker is a golden
# ring 80 pixels wide around the point 10 below a totem's foot, whose left band stays on x - 31 while
# it swells and shrinks by a tenth; the panel stands centred above the totem; Play and Medals are the bottom buttons.
panel2=(255 200 200 110)
game_menu=(724 50 300 718)

cat > flow.txt <<SCRIPT
frame 0 activate 1
frame 10 keydown 0x20 0x00390001
frame 11 keyup 0x20 0xC0390001
frame 56 screenshot $out/app-loading.png
frame 200 screenshot $out/menu.png
frame 210 mousemove 0 150,254
frame 211 lbuttondown 1 150,254
frame 212 lbuttonup 0 150,254
frame 280 mousemove 0 600,200
frame 290 screenshot $out/worldmap.png
frame 300 mousemove 0 355,380
frame 340 screenshot $out/worldmap-panel.png
frame 350 mousemove 0 200,540
frame 351 lbuttondown 1 200,540
frame 352 lbuttonup 0 200,540
frame 380 mousemove 0 600,200
frame 420 screenshot $out/worldmap-level1.png
frame 430 mousemove 0 888,726
frame 431 lbuttondown 1 888,726
frame 432 lbuttonup 0 888,726
frame 468 screenshot $out/level-loading.png
frame 700 lbuttondown 1 500,500
frame 701 lbuttonup 0 500,500
frame 760 lbuttondown 1 500,500
frame 761 lbuttonup 0 500,500
frame 800 mousemove 0 500,300
frame 810 screenshot $out/level.png
frame 820 keydown 27 0x00010001
frame 821 keyup 27 0xC0010001
frame 900 screenshot $out/gamemenu.png
frame 910 mousemove 0 870,386
frame 911 lbuttondown 1 870,386
frame 912 lbuttonup 0 870,386
frame 960 screenshot $out/gamemenu-options.png
frame 970 mousemove 0 392,543
frame 971 lbuttondown 1 392,543
frame 972 lbuttonup 0 392,543
frame 1010 mousemove 0 870,518
frame 1011 lbuttondown 1 870,518
frame 1012 lbuttonup 0 870,518
frame 1060 mousemove 0 392,434
frame 1061 lbuttondown 1 392,434
frame 1062 lbuttonup 0 392,434
frame 1200 screenshot $out/menu-after-level.png
frame 1210 mousemove 0 150,254
frame 1211 lbuttondown 1 150,254
frame 1212 lbuttonup 0 150,254
frame 1300 mousemove 0 600,200
frame 1310 screenshot $out/worldmap-again.png
frame 1320 mousemove 0 512,726
frame 1321 lbuttondown 1 512,726
frame 1322 lbuttonup 0 512,726
frame 1360 screenshot $out/book.png
frame 1370 mousemove 0 904,664
frame 1380 lbuttondown 1 904,664
frame 1381 lbuttonup 0 904,664
frame 1396 screenshot $out/book-turning.png
frame 1440 screenshot $out/book-page2.png
frame 1450 close
SCRIPT
run flow

for shot in app-loading level-loading menu worldmap worldmap-panel worldmap-level1 level gamemenu gamemenu-options menu-after-level \
    worldmap-again book book-page2; do
    count="$(colours "$shot")"
    [ "$count" -ge 64 ] || fail "$shot.png shows only $count colours"
done
crown worldmap 190 504 perfect
crown worldmap 345 346 won
crown worldmap 500 461 open
crown worldmap 655 491 hidden
crown worldmap 810 274 hidden
crown worldmap 655 274 hidden

# The application-loading screen (data/menu/applicationLoading.ini): the game logo's sign with its
# pale stones over black, and below it the bar, its green part grown with the start-up stages run.
shows() {
    local r g b
    read -r r g b < <(pixel "$1" "$2" "$3")
    case "$4" in
        black) [ "$r" -lt 10 ] && [ "$g" -lt 10 ] && [ "$b" -lt 10 ] ;;
        stone | paper) [ "$r" -gt 180 ] && [ "$g" -gt 170 ] && [ "$b" -gt 120 ] && [ "$b" -lt "$r" ] ;;
        wood) [ "$r" -gt 90 ] && [ "$r" -lt 160 ] && [ "$g" -lt "$r" ] && [ "$b" -lt "$g" ] ;;
        green) [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 60)) ] ;;
        sky) [ "$b" -gt $((r + 40)) ] ;;
        red) [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] ;;
        night) [ "$r" -lt 70 ] && [ "$b" -gt "$r" ] ;;
    esac || fail "$1.png: $2,$3 is not $4: $r $g $b"
}
shows app-loading 368 374 stone
shows app-loading 330 420 wood
shows app-loading 100 100 black
shows app-loading 390 570 green
# The level-loading screen of level 1 (data/menu/levelLoading.ini): the logo in its frame over the
# evening backdrop, the loading hint 1 (a board with the picture of a pile of wood under a sky), a
# pad with the red dot of an open task for each of the level's three tasks, and the bar's pad.
shows level-loading 368 215 stone
shows level-loading 100 100 night
shows level-loading 80 640 paper
shows level-loading 290 420 sky
shows level-loading 290 520 green
for y in 386 444 502; do
    shows level-loading 750 "$y" red
done
shows level-loading 375 715 wood

# The marker ring stands around the foot of the level to play: totem 3, then totem 1 once chosen.
ring() {
    local r g b
    read -r r g b < <(pixel "$1" "$2" "$3")
    case "$4" in
        on) [ "$r" -gt 200 ] && [ "$g" -gt 150 ] && [ "$b" -lt 120 ] ;;
        off) ! { [ "$r" -gt 200 ] && [ "$g" -gt 150 ] && [ "$b" -lt 120 ]; } ;;
    esac || fail "$1.png: the level marker at $2,$3 is not $4: $r $g $b"
}
ring worldmap 479 527 on
ring worldmap 169 570 off
ring worldmap-level1 169 570 on
ring worldmap-level1 479 527 off
ring worldmap-again 169 570 on

# Start led from the menu to the world map.
[ "$(differing menu worldmap 0 0 1024 768)" -gt 100000 ] || fail "Start did not show the world map"
# The mouse on totem 2 shows its panel above it (time 02:05, score 640).
[ "$(differing worldmap worldmap-panel "${panel2[@]}")" -gt 4000 ] || fail "no panel over totem 2"
# Play on the chosen totem 1 loaded the level.
[ "$(differing worldmap-level1 level 0 0 1024 768)" -gt 100000 ] || fail "Play did not lead to the level"
# Escape slid the game menu in over the right side of the level.
[ "$(differing level gamemenu "${game_menu[@]}")" -gt 50000 ] || fail "Escape did not open the game menu"
# Its top pad carries the game's sign (data/menu/gameMenu_logoPad.png), not bare paper: the pale
# middle of the sign's middle egg, and the dark wood between that egg and its left neighbour.
read -r r g b < <(pixel gamemenu 870 125)
[ "$r" -ge 200 ] && [ "$g" -ge 185 ] && [ "$b" -ge 140 ] || fail "gamemenu.png: no egg on the top pad ($r $g $b at 870,125)"
read -r r g b < <(pixel gamemenu 848 125)
[ "$r" -le 170 ] && [ "$b" -le 80 ] || fail "gamemenu.png: no sign on the top pad ($r $g $b at 848,125)"
[ "$(differing gamemenu gamemenu-options 262 160 500 450)" -gt 20000 ] || fail "Options did not open"
# Exit and Yes left the level for the main menu, which greets the player as before.
[ "$(differing gamemenu menu-after-level 0 0 1024 768)" -gt 100000 ] || fail "Exit did not leave the level"
[ "$(differing menu menu-after-level 20 140 270 40)" -eq 0 ] || fail "Exit did not lead to the main menu"
# The world map again shows the same totems.
# (Above the marker ring, which swings.)
[ "$(differing worldmap worldmap-again 150 250 720 255)" -eq 0 ] || fail "the totems changed"
# Medals opened the book; the wood medal of bronze is earned (opaque), its silver neighbour is not.
[ "$(differing worldmap-again book 0 0 1024 768)" -gt 100000 ] || fail "Medals did not open the book"
read -r r1 g1 b1 < <(pixel book 164 545)
read -r r2 g2 b2 < <(pixel book 266 545)
[ $((r1 - r2)) -lt -40 ] || [ $((r1 - r2)) -gt 40 ] || [ $((g1 - g2)) -lt -40 ] || [ $((g1 - g2)) -gt 40 ] \
    || fail "the wood medal is not earned: $r1 $g1 $b1 beside $r2 $g2 $b2"
# The right arrow turned to the next page, whose medals differ.
[ "$(differing book book-page2 100 110 830 520)" -gt 10000 ] || fail "the page did not turn"

# A player far into the third episode: levels 1 to 28 won (21, 24 and 27 in their bonus time),
# level 29 the newest. The later totems stand on the island clear of the road and each other
# (data/maps/55/map.ini): 21 at (510,160), 22 (355,175), 23 (270,215), 24 (180,235), 25 (125,345),
# 26 (120,445), 27 (210,460), 28 (445,400), 29 (605,440); a mirrored totem carries its crown 10 right
# of its middle. The mouse on totem 23 shows its panel; a click on totem 22 moves the marker there.
profile='[Anna]\r\nmain_name=Anna\r\nAnna_level=29\r\nAnna_levelMax=29\r\n'
for level in $(seq 1 28); do
    profile="${profile}Anna_scores_level$level=$((1000 + level * 10))\r\nAnna_time_level$level=$((100 + level))\r\n"
done
for level in 21 24 27; do
    profile="${profile}Anna_perfect_level$level=1\r\n"
done
printf "$profile" > "$save/profile.ini"
cat > later.txt <<SCRIPT
frame 0 activate 1
frame 10 keydown 0x20 0x00390001
frame 11 keyup 0x20 0xC0390001
frame 200 mousemove 0 150,254
frame 201 lbuttondown 1 150,254
frame 202 lbuttonup 0 150,254
frame 270 mousemove 0 512,20
frame 280 screenshot $out/worldmap-later.png
frame 290 mousemove 0 270,195
frame 330 screenshot $out/worldmap-later-panel.png
frame 340 mousemove 0 355,155
frame 341 lbuttondown 1 355,155
frame 342 lbuttonup 0 355,155
frame 350 mousemove 0 512,20
frame 390 screenshot $out/worldmap-later-22.png
frame 400 close
SCRIPT
run later
for shot in worldmap-later worldmap-later-panel worldmap-later-22; do
    count="$(colours "$shot")"
    [ "$count" -ge 64 ] || fail "$shot.png shows only $count colours"
done
# Level, foot x, foot y, mirrored, state.
while read -r level x y mirrored state; do
    crown worldmap-later $((mirrored == 1 ? x + 10 : x - 10)) $((y - 56)) "$state"
done <<TOTEMS
21 510 160 0 perfect
22 355 175 1 won
23 270 215 0 won
24 180 235 1 perfect
25 125 345 0 won
26 120 445 1 won
27 210 460 0 perfect
28 445 400 1 won
29 605 440 0 open
TOTEMS
ring worldmap-later 574 450 on
ring worldmap-later 324 185 off
ring worldmap-later-22 324 185 on
ring worldmap-later-22 574 450 off
# The panel of totem 23 stands above it, over the island.
[ "$(differing worldmap-later worldmap-later-panel 170 65 200 100)" -gt 4000 ] || fail "no panel over totem 23"

echo "e2e worldmap: ok"
