#!/usr/bin/env bash
# What a new player meets, in one run of the real binary under Xvfb from an empty save folder: the
# title logo, the name dialog, the options dialog's check box pressed and released, Play, the first
# comic, the level-loading screen waiting for a click, level 1 with its tips on, hovered objects, the level won by clicks, its statistics window,
# the world map and the way into level 2. The screenshots stay in build/<preset>/e2e-first-start for a failing run.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/tests/e2e/lib/screen_run.sh"
begin_screen_run e2e-first-start 100 "" test.ini

# One frame is 100 ms of game time. The level's clicks are those of the replay fixture's won demo
# level (frames of 275 ms), from frame 490 on.
level_frame() { echo $((490 + $1 * 11 / 4)); }
{
    echo "frame 0 activate 1"
    # The title logo follows the 3-second studio card; a key then opens the loading screen.
    echo "frame 50 screenshot $out/title.png"
    echo "frame 56 keydown 0x20 0x00390001"
    echo "frame 57 keyup 0x20 0xC0390001"
    f=150
    for c in 0x41 0x6E 0x6E 0x61; do
        echo "frame $f char $c 0"
        f=$((f + 1))
    done
    echo "frame 156 keydown 13 0x001C0001"
    echo "frame 157 keyup 13 0xC01C0001"
    # Options; the mouse over "Show tips", pressed, released; Cancel puts the option back.
    echo "frame 180 mousemove 0 150,318"
    echo "frame 181 lbuttondown 1 150,318"
    echo "frame 182 lbuttonup 0 150,318"
    echo "frame 195 mousemove 0 466,396"
    echo "frame 198 screenshot $out/check-hover.png"
    echo "frame 200 lbuttondown 1 466,396"
    echo "frame 202 screenshot $out/check-pressed.png"
    echo "frame 204 lbuttonup 0 466,396"
    echo "frame 207 screenshot $out/check-released.png"
    echo "frame 210 mousemove 0 580,542"
    echo "frame 211 lbuttondown 1 580,542"
    echo "frame 212 lbuttonup 0 580,542"
    # Play, the comic (a click completes its text, a second closes it), the loading screen.
    echo "frame 230 mousemove 0 150,254"
    echo "frame 231 lbuttondown 1 150,254"
    echo "frame 232 lbuttonup 0 150,254"
    echo "frame 255 lbuttondown 1 500,500"
    echo "frame 256 lbuttonup 0 500,500"
    echo "frame 260 lbuttondown 1 500,500"
    echo "frame 261 lbuttonup 0 500,500"
    # The level-loading screen waits with its hint once the level has loaded; a click goes on.
    echo "frame 370 screenshot $out/loading-wait.png"
    echo "frame 380 lbuttondown 1 500,500"
    echo "frame 381 lbuttonup 0 500,500"
    # Level 1 waits for its first click under the first tip. OK starts it and opens the wood tip;
    # then the mouse rests on objects until their popups have faded in.
    echo "frame 400 screenshot $out/tip-barn.png"
    echo "frame 405 mousemove 0 292,213"
    echo "frame 406 lbuttondown 1 292,213"
    echo "frame 407 lbuttonup 0 292,213"
    echo "frame 408 mousemove 0 520,615"
    echo "frame 418 screenshot $out/tip-wood.png"
    echo "frame 420 mousemove 0 560,250"
    echo "frame 430 screenshot $out/hint-place.png"
    echo "frame 432 mousemove 0 640,420"
    echo "frame 442 screenshot $out/hint-chest.png"
    echo "frame 444 mousemove 0 190,560"
    echo "frame 454 screenshot $out/hint-barn.png"
    echo "frame 456 mousemove 0 150,380"
    echo "frame 466 screenshot $out/hint-mill.png"
    echo "frame 480 mousemove 0 520,615"
    echo "frame 481 lbuttondown 1 520,615"
    echo "frame 482 lbuttonup 0 520,615"
    grep -v '^#' "$src/tests/fixtures/replay/win.input" | while read -r _ n message; do
        echo "frame $(level_frame "$n") $message"
    done
    # The sawmill's tip is up while the first wood comes in; the wood medal's pad slides in and out.
    echo "frame 640 screenshot $out/tip-mill.png"
    echo "frame 700 screenshot $out/after-medal.png"
    # The level is won: a click shows the whole statistics window, OK leads on to level 2's comics.
    echo "frame 1005 mousemove 0 300,300"
    echo "frame 1006 lbuttondown 1 300,300"
    echo "frame 1007 lbuttonup 0 300,300"
    echo "frame 1012 screenshot $out/statistics.png"
    echo "frame 1015 mousemove 0 512,671"
    echo "frame 1016 lbuttondown 1 512,671"
    echo "frame 1017 lbuttonup 0 512,671"
    # The world map's Play, then the two comics before level 2.
    echo "frame 1060 screenshot $out/worldmap.png"
    echo "frame 1070 mousemove 0 892,728"
    echo "frame 1071 lbuttondown 1 892,728"
    echo "frame 1072 lbuttonup 0 892,728"
    for f in 1110 1120 1150 1160; do
        echo "frame $f lbuttondown 1 500,500"
        echo "frame $((f + 1)) lbuttonup 0 500,500"
    done
    echo "frame 1340 lbuttondown 1 500,500"
    echo "frame 1341 lbuttonup 0 500,500"
    echo "frame 1360 screenshot $out/level2.png"
    # Level 2's building place opens the build window.
    echo "frame 1362 mousemove 0 600,210"
    echo "frame 1363 lbuttondown 1 600,210"
    echo "frame 1364 lbuttonup 0 600,210"
    echo "frame 1372 screenshot $out/build-window.png"
    echo "frame 1380 close"
} | sort -s -n -k2,2 > first.txt
run_game first 840

# is_colour NAME X Y KIND: the pixel is of that kind.
is_colour() {
    local r g b
    read -r r g b < <(pixel "$1" "$2" "$3")
    case "$4" in
        # The title's background, "bg_r", "bg_g", "bg_b" of data/logo/logo.ini (20, 12, 6), in JPEG.
        title-background) [ "$r" -ge 12 ] && [ "$r" -le 28 ] && [ "$g" -ge 4 ] && [ "$g" -le 20 ] && [ "$b" -le 14 ] ;;
        wood) [ "$r" -gt 90 ] && [ "$r" -gt $((b + 40)) ] ;;
        arrow) [ "$r" -ge 230 ] && [ "$g" -ge 150 ] && [ "$b" -le 140 ] ;;
        parchment) [ "$r" -ge 180 ] && [ "$g" -ge 160 ] && [ "$b" -ge 110 ] ;;
    esac
}
expect_colour() {
    is_colour "$1" "$2" "$3" "$4" || fail "$1.png: the pixel at $2,$3 is not $4 but $(pixel "$1" "$2" "$3") ($5)"
}
# mean NAME X Y W H: the rectangle's mean brightness; green NAME X Y W H: its green pixels per 1000.
mean() { "$pngstat" "$out/$1.png" "$2" "$3" "$4" "$5" | cut -d' ' -f4; }
green() { "$pngstat" "$out/$1.png" "$2" "$3" "$4" "$5" | cut -d' ' -f5; }
# ink NAME X Y W H: the rectangle holds dark text on the paper (a mean brightness well below the
# paper's, which is 200 or more).
ink() { [ "$(mean "$@")" -lt 185 ]; }

# The title logo stands in the middle of the screen on its background colour, not at the top-left
# corner on black.
expect_colour title 20 20 title-background "the corner around the logo"
expect_colour title 1000 740 title-background "the corner around the logo"
expect_colour title 512 300 wood "the middle of the logo"

# The "Show tips" check box keeps its dark frame while hovered, pressed and after the release.
for shot in check-hover check-pressed check-released; do
    [ "$(mean "$shot" 451 381 14 14)" -lt 185 ] || fail "$shot.png shows no check box ($(mean "$shot" 451 381 14 14))"
done

# The tip arrows touch their objects: the barn's (bound edge at x 280, y 600) from its right, the
# pile of wood's at 520,620 (x 512 or more: from its left, pointing right) with the pile's popup
# shown above it and clear of the arrow, the sawmill's at 110,420 (bound edge at x 196).
expect_colour tip-barn 290 600 arrow "the barn tip's arrow head"
expect_colour tip-barn 320 600 arrow "the barn tip's arrow shaft"
expect_colour tip-wood 470 620 arrow "the wood tip's arrow head"
expect_colour tip-wood 440 620 arrow "the wood tip's arrow shaft"
expect_colour tip-wood 520 560 parchment "the pile's popup over the arrow"
expect_colour tip-mill 205 420 arrow "the sawmill tip's arrow head"
expect_colour tip-mill 235 420 arrow "the sawmill tip's arrow shaft"

# Hint popups: the building place's names the place (text on its paper), the chest and the barn have
# one, and a hover over the burning sawmill reaches its fire, whose popup stands clear of the tip
# window (which ends at y 242) with its title.
expect_colour hint-place 480 185 parchment "the building place's popup"
ink hint-place 500 180 120 14 || fail "hint-place.png: the building place's popup holds no text"
expect_colour hint-chest 640 370 parchment "the chest's popup"
expect_colour hint-barn 190 410 parchment "the barn's popup"
expect_colour hint-mill 110 302 parchment "the fire's popup"
ink hint-mill 40 308 140 14 || fail "hint-mill.png: the fire's popup has no title"

# The wood medal's trail ended with its flight: no sparkle stays where the medal landed on its pad
# once the pad has slid out (the grass there is all green), nor on level 2.
[ "$(green after-medal 716 204 28 28)" -ge 950 ] || fail "after-medal.png: a sparkle stays at 730,218"
[ "$(green level2 716 204 28 28)" -ge 950 ] || fail "level2.png: a sparkle is carried into level 2"

# The statistics window: every row above the gold seal (the total's number beside its caption,
# clear of the seal at 642..770 x 548..676), the mileage walked (a number of more than one digit),
# and the heading "Level 1 completed!" centred on the board (512).
expect_colour statistics 706 612 wood "the gold seal"
ink statistics 716 446 44 18 || fail "statistics.png: no total beside its caption"
ink statistics 716 316 24 18 || fail "statistics.png: no mileage of more than one digit"
# The heading's ink begins at 350 and ends at 682 (516): its first letter is there, and nothing lies
# beyond its end.
ink statistics 346 182 24 18 || fail "statistics.png: the heading does not begin left of the middle"
ink statistics 700 182 80 18 && fail "statistics.png: the heading runs on right of the middle"
# The level-loading screen waited for the player with its hint up, the bar full and "Click to
# continue" (data/menu/levelLoading.ini "PressAnyKey", golden, centred at 512,753) under the bar,
# clear of the task pads at the right.
expect_colour loading-wait 80 640 parchment "the hint's board"
[ "$("$pngstat" "$out/loading-wait.png" 450 745 120 16 | cut -d' ' -f4)" -gt 60 ] \
    && [ "$("$pngstat" "$out/loading-wait.png" 560 660 100 20 | cut -d' ' -f4)" -lt 60 ] \
    || fail "loading-wait.png: no \"Click to continue\" under the bar"
# The build window's first row names the building it offers: the sawmill's name, short and
# centred, heads its description (145..415 of the row at 222,124), so the top line is dark in its
# middle and clear at both sides, whether or not the row is greyed.
name_ink="$(mean build-window 470 141 40 14)"
[ "$(mean build-window 390 141 60 12)" -gt $((name_ink + 30)) ] && [ "$(mean build-window 560 141 60 12)" -gt $((name_ink + 30)) ] \
    || fail "build-window.png: no building name heads the row ($name_ink in the middle)"
# The won level was stored and OK led on.
profile="$(tr -d '\r' < save/VillageTime/profile.ini)"
printf '%s\n' "$profile" | grep -qxF "Anna_level=2" || fail "profile.ini lacks Anna_level=2: $profile"
echo "e2e first_start: ok"
