#!/usr/bin/env bash
# The real binary under Xvfb on demo level 1: the hint popup of an order the player cannot pay and
# the upgrade popup of the old sawmill, as a player meets them. The player puts out the mill's fire,
# spends all the wood on a new sawmill and then orders the broken mill's repair: refused, its popup
# lists what is missing. With the wood of a second pile the mill is repaired, and the mouse rests on
# its upgrade sign: the upgrade popup shows the upgrade's cost and the next level's output; a click
# on the sign orders the upgrade. Once it is done, the next upgrade, the last, shows no output and,
# without wood, is refused for what is missing. The screenshots stay in
# build/<preset>/e2e-hint-popups.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/tests/e2e/lib/screen_run.sh"
begin_screen_run e2e-hint-popups 275 "Game_No_Menu=1" test.ini

# Frames of 275 ms (11 game steps). The first click starts the level and closes the first tip;
# "Do not show tips" and OK keep the others away from the mill's popups. Then: the fire on the mill's
# roof and the first pile of wood (5 + 5 wood); the building place and its sawmill (10 wood); the
# burning mill, whose fire is out by then. Once the mill is broken and the worker gone, the mouse
# rests on it (repair: 2 wood, none in stock) and orders. The second pile brings 5 wood, the repair
# takes 2, and the repaired mill shows its upgrade sign (3 wood).
click() {
    local frame="$1" at="$2"
    echo "frame $frame mousemove 0 $at"
    echo "frame $((frame + 1)) lbuttondown 1 $at"
    echo "frame $((frame + 2)) lbuttonup 0 $at"
}
{
    echo "frame 0 activate 1"
    click 3 700,700
    click 8 50,212
    click 11 292,213
    click 16 80,320
    click 19 400,320
    echo "frame 22 mousemove 0 700,700"
    click 55 560,240
    click 60 690,235
    click 65 110,380
    echo "frame 68 mousemove 0 700,700"
    echo "frame 100 mousemove 0 110,380"
    echo "frame 105 screenshot $out/cost.png"
    echo "frame 106 lbuttondown 1 110,380"
    echo "frame 107 lbuttonup 0 110,380"
    echo "frame 109 screenshot $out/shortfall.png"
    click 112 640,550
    echo "frame 115 mousemove 0 700,700"
    click 152 110,380
    echo "frame 155 mousemove 0 700,700"
    echo "frame 200 mousemove 0 122,248"
    echo "frame 205 screenshot $out/upgrade.png"
    echo "frame 206 lbuttondown 1 122,248"
    echo "frame 207 lbuttonup 0 122,248"
    echo "frame 215 screenshot $out/upgrading.png"
    echo "frame 216 mousemove 0 700,700"
    echo "frame 245 mousemove 0 122,248"
    echo "frame 250 screenshot $out/upgrade2.png"
    echo "frame 251 lbuttondown 1 122,248"
    echo "frame 252 lbuttonup 0 122,248"
    echo "frame 254 screenshot $out/upgrade2-refused.png"
    echo "frame 257 close"
} > "$work/popups.txt"
run_game popups 240
# gerr.log: its two header lines, then only the silent sound of the test run (no sound card).
unexpected="$(tail -n +3 gerr.log | tr -d '\r' | grep -vxF 'sndInit: no audio device, sound is off' || true)"
[ -z "$unexpected" ] || fail "gerr.log holds unexpected lines: $unexpected"
for shot in cost shortfall upgrade upgrading upgrade2 upgrade2-refused; do
    colours "$shot" > /dev/null
done

# is <shot> <x> <y> <kind>: the pixel is of that kind. The popup's frame is dark brown ink, or red
# ink for a refused order; its paper pale; the cost sign a red disc with a white bar, the yield's
# sign a green one with a white cross; the row line a mid brown; the wood icon's logs brown bark.
is() {
    local r g b
    read -r r g b < <(pixel "$1" "$2" "$3")
    case "$4" in
        ink) [ "$r" -lt 100 ] && [ "$r" -gt "$g" ] && [ "$g" -gt "$b" ] ;;
        red) [ "$r" -ge 150 ] && [ "$g" -lt 70 ] && [ "$b" -lt 70 ] ;;
        green) [ "$g" -ge $((r + 40)) ] && [ "$g" -ge $((b + 40)) ] ;;
        white) [ "$r" -ge 240 ] && [ "$g" -ge 240 ] && [ "$b" -ge 240 ] ;;
        paper) [ "$r" -ge 180 ] && [ "$g" -ge 160 ] && [ "$b" -ge 110 ] && [ "$b" -lt 235 ] ;;
        line) [ "$r" -ge 120 ] && [ "$r" -le 155 ] && [ "$g" -ge 90 ] && [ "$g" -le 120 ] && [ "$b" -ge 50 ] && [ "$b" -le 80 ] ;;
        bark) [ "$r" -ge 100 ] && [ "$r" -le 180 ] && [ "$r" -ge $((g + 30)) ] && [ "$b" -lt 70 ] ;;
    esac
}
expect() {
    local shot="$1" x="$2" y="$3" kind="$4" what="$5"
    is "$shot" "$x" "$y" "$kind" || fail "$shot.png: $what: the pixel at $x,$y is not $kind: $(pixel "$shot" "$x" "$y")"
}
expect_not() {
    local shot="$1" x="$2" y="$3" kind="$4" what="$5"
    is "$shot" "$x" "$y" "$kind" && fail "$shot.png: $what: the pixel at $x,$y is $kind: $(pixel "$shot" "$x" "$y")"
    return 0
}

# The mill stands at 110,420 and its popup's bottom centre at 110,310, 95 either side. The broken
# mill's popup: its name, its state and one row, 86 high (8 above the name, 20 for it, 2, 16 for the
# state, 4, the row's 28 and 8 below), so its top is 224. The row's caption starts 50 below the top
# and its sign, 14 pixels wide, 32 left of the middle, level with the caption; the amounts' box 22
# right of the middle centres the entry, the icon at its right end.
expect cost 18 267 ink "the popup's frame"
expect_not cost 8 267 red "left of the popup's frame"
expect cost 81 284 red "the cost sign"
expect cost 84 287 white "the cost sign's bar"
expect cost 142 288 bark "the wood of the cost"
# Refused for the wood: the frame turns red and widens by 10 on either side for the caption of what
# is missing, which takes the place of the cost's caption and sign; the row lists the missing wood.
expect shortfall 8 267 red "the refused popup's widened frame"
expect shortfall 18 267 paper "inside the widened frame"
expect_not shortfall 81 284 red "the cost sign, gone for the missing wood"
expect shortfall 142 288 bark "the missing wood"

# The upgrade popup's bottom centre is 186 above the mill, clear of the sign at 248. Its title line
# (the name and "Upgrade"), no state, the cost row and the yield row, 96 high: top 138. The cost's
# caption starts 32 below the top, the yield's 28 lower with its box 3 lower still; the line 2 high
# lies 2 above the cost caption's bottom, 15 in from either side of the frame. Not refused: dark ink.
expect upgrade 18 185 ink "the upgrade popup's frame"
expect upgrade 81 180 red "the upgrade's cost sign"
expect upgrade 84 183 white "the upgrade's cost sign's bar"
expect upgrade 142 184 bark "the wood the upgrade costs"
expect upgrade 81 208 green "the next level's yield sign"
expect upgrade 84 211 white "the yield sign's cross"
expect upgrade 142 215 bark "the wood the next level yields"
expect upgrade 110 196 line "the line between the rows"
expect upgrade 30 197 line "the line's left end"
expect upgrade 189 197 line "the line's right end"
expect_not upgrade 28 196 line "left of the line"
# The title is wider than the name alone: "Sawmill" centred at 110 would leave the line's outer
# thirds bare, the title writes into both.
paper_mean="$("$pngstat" "$out/upgrade.png" 165 172 30 10 | cut -d' ' -f4)"
for part in 38 150; do
    mean="$("$pngstat" "$out/upgrade.png" "$part" 148 30 16 | cut -d' ' -f4)"
    [ "$mean" -lt $((paper_mean - 10)) ] \
        || fail "upgrade.png: no title text at x $part of the name line (brightness $mean, paper $paper_mean)"
done
# The click on the sign ordered the upgrade: the worker is at it and the popup shows the running
# operation with its bar instead of the rows: the name and "Upgrading", 72 high, the bar's middle 20
# above the bottom, filling from the left.
expect_not upgrading 81 180 red "the cost sign, gone while the upgrade runs"
expect upgrading 110 208 ink "the upgrade's bar"
expect upgrading 84 214 green "the upgrade's bar filling"
# At level 1 of 2 the next level is the last: its yield shows as nothing and the yield row goes, so
# the popup is 68 high (top 166). With no wood left a click on the sign is refused: the popup lists
# the missing wood under the widened red frame, as the refused repair did.
expect upgrade2 100 167 ink "the top of the last upgrade's popup"
expect_not upgrade2 100 150 paper "above the last upgrade's popup"
expect upgrade2 18 200 ink "the last upgrade's popup frame"
expect upgrade2 81 208 red "the last upgrade's cost sign"
expect upgrade2 84 211 white "the last upgrade's cost sign's bar"
expect upgrade2 142 212 bark "the wood the last upgrade costs"
expect upgrade2-refused 8 200 red "the refused upgrade's widened frame"
expect upgrade2-refused 18 200 paper "inside the refused upgrade's frame"
expect_not upgrade2-refused 81 208 red "the cost sign, gone for the missing wood"
expect upgrade2-refused 142 212 bark "the missing wood of the upgrade"
echo "e2e hint_popups: ok (the refused repair's shortfall list, the sawmill's upgrade popups, its order and refusal)"
