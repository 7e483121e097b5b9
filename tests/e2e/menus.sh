#!/usr/bin/env bash
# The real binary under Xvfb on the demo data, from an empty save folder: the logo (passed with a
# key), the application-loading screen, the main menu asking a new player's name, the typed name
# and Enter, the greeting, "Play", the first comic (two clicks), the level-loading screen (a click
# goes on once it has loaded) and level 1. A second start on the same save folder greets that
# player at once. The screenshots of every screen stay in the test's output folder
# (build/<preset>/e2e-menus) for a failing run.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/tests/e2e/lib/screen_run.sh"
begin_screen_run e2e-menus 25 "" test.ini

run() {
    local name="$1"
    run_game "$name" 120
    # gerr.log: its two header lines, then only what this build is known to write.
    local allowed=(
        'sndInit: no audio device, sound is off'
    )
    local unexpected
    unexpected="$(tail -n +3 gerr.log | tr -d '\r' | while IFS= read -r line; do
        known=0
        for ok in "${allowed[@]}"; do
            [ "$line" = "$ok" ] && known=1
        done
        # A part of the game that is not built yet says so once, when it is first used.
        case "$line" in "Not built: "*) known=1 ;; esac
        [ "$known" -eq 1 ] || printf '%s\n' "$line"
    done)"
    [ -z "$unexpected" ] || fail "$name: gerr.log holds unexpected lines: $unexpected"
}

# The board of the name dialog, and the line of the greeting.
dialog_box=(272 240 480 270)
greeting=(20 140 270 40)

# First start. One game step a frame: the key at frame 10 passes the logo, the loading screen fades
# in, runs its eleven stages and fades out, and the main menu is up by frame 200.
cat > first.txt <<SCRIPT
frame 0 activate 1
frame 10 keydown 0x20 0x00390001
frame 11 keyup 0x20 0xC0390001
frame 60 screenshot $out/loading.png
frame 200 screenshot $out/menu-new-player.png
frame 210 char 0x41 0
frame 211 char 0x6E 0
frame 212 char 0x6E 0
frame 213 char 0x61 0
frame 220 screenshot $out/name-typed.png
frame 230 keydown 13 0x001C0001
frame 231 keyup 13 0xC01C0001
frame 280 screenshot $out/menu.png
frame 290 mousemove 0 150,254
frame 291 lbuttondown 1 150,254
frame 292 lbuttonup 0 150,254
frame 360 screenshot $out/comic.png
frame 400 lbuttondown 1 500,500
frame 401 lbuttonup 0 500,500
frame 410 lbuttondown 1 500,500
frame 411 lbuttonup 0 500,500
frame 640 lbuttondown 1 500,500
frame 641 lbuttonup 0 500,500
frame 700 screenshot $out/level.png
frame 710 close
SCRIPT
run first

save="save/VillageTime"
players="$(tr -d '\r' < "$save/profgame.ini")"
for line in "amount=1" "player1=Anna" "current=0"; do
    printf '%s\n' "$players" | grep -qxF "$line" || fail "profgame.ini lacks $line: $players"
done
profile="$(tr -d '\r' < "$save/profile.ini")"
for line in "[Anna]" "main_name=Anna" "Anna_level=1"; do
    printf '%s\n' "$profile" | grep -qxF "$line" || fail "profile.ini lacks $line: $profile"
done

for shot in menu-new-player name-typed menu comic level; do
    count="$(colours "$shot")"
    [ "$count" -ge 64 ] || fail "$shot.png shows only $count colours"
done
# The name went into the dialog's field; the dialog then closed and the greeting shows the name.
[ "$(differing menu-new-player name-typed "${dialog_box[@]}")" -gt 0 ] || fail "the typed name does not show"
[ "$(differing name-typed menu "${dialog_box[@]}")" -gt 1000 ] || fail "the name dialog did not close"
[ "$(differing menu-new-player menu "${greeting[@]}")" -gt 0 ] || fail "the greeting shows no name"
# "Play" led to the comic, and the comic to the level: three different whole screens.
[ "$(differing menu comic 0 0 1024 768)" -gt 100000 ] || fail "Play did not show the comic"
[ "$(differing comic level 0 0 1024 768)" -gt 100000 ] || fail "the comic did not lead to the level"

# Second start on the same save folder: no name is asked, the menu greets Anna. At the same frame
# as in the first run the screen is the same, name and map.
cat > second.txt <<SCRIPT
frame 0 activate 1
frame 10 keydown 0x20 0x00390001
frame 11 keyup 0x20 0xC0390001
frame 280 screenshot $out/menu-again.png
frame 290 close
SCRIPT
run second
[ "$(differing menu menu-again "${greeting[@]}")" -eq 0 ] || fail "the second start does not greet Anna"
[ "$(differing menu menu-again "${dialog_box[@]}")" -eq 0 ] || fail "the second start shows a dialog"
echo "e2e menus: ok"
