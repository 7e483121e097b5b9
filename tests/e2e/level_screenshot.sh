#!/usr/bin/env bash
# The real binary under Xvfb on the demo data with the no-menu switch: it runs the start-up stages,
# goes straight into level 1, takes scripted clicks on the level, saves a screenshot of it and
# quits. The run must end with status 0, write nothing to gerr.log outside the allow-list below,
# leave the "Test" player's files in the save folder and show a picture that is not blank; with
# the renderer's kernels capped at SSE2 width the same run shows the same bytes.
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
source "$src/tests/support/xvfb.sh"
build="$3"
pngstat="$build/tools/pngstat"
# SDL's X11 driver loads D-Bus, which keeps blocks to the process's end (see platform_window.sh);
# the headless runs of the same binary check our own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

link_demo_data "$src" . test.ini
cp "$src/game.ini" game.ini
printf '[main]\r\nGame_No_Menu=1\r\n' > data/test.ini
# The level is on screen from the first frame. The window is made active at once: Xvfb runs no
# window manager to give it the focus, and an inactive game runs no frames. Clicks on two piles
# of wood send workers out; the picture is taken while the first one works, with the cursor over the
# building place. Then the mouse rests on a third pile until its hint popup has faded in.
cat > input.txt <<SCRIPT
frame 0 activate 1
frame 5 mousemove 0 400,330
frame 6 lbuttondown 1 400,330
frame 7 lbuttonup 0 400,330
frame 20 mousemove 0 640,560
frame 21 lbuttondown 1 640,560
frame 22 lbuttonup 0 640,560
frame 60 mousemove 0 560,250
frame 80 screenshot $work/level.png
frame 82 mousemove 0 520,620
frame 84 screenshot $work/waiting.png
frame 112 screenshot $work/hint.png
frame 120 close
SCRIPT

export GAME_SAVE_ROOT="$work/save"
# Each run its own single-instance lock: two runs at once would otherwise take one for the other.
export XDG_RUNTIME_DIR="$work"
export GAME_INPUT_SCRIPT="$work/input.txt"
export GAME_CLOCK_STEP=25
# The particles too draw alike in both runs (level 1's lit totem burns from the first frame).
export GAME_PARTICLE_SEED=1
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export SDL_RENDER_DRIVER=software

start_xvfb "$work"

status=0
timeout 120 "$game" > game.out 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" game.out; then
    echo "the game exited with $status"; cat game.out; cat gerr.log 2>/dev/null || true; exit 1
fi

# The same run once more with the renderer's kernels capped at SSE2 width: its pictures must be the
# same bytes as these. Not beside another run: a second window on the display would take the focus,
# and an inactive game runs no frames.
sse2="$work/sse2"
mkdir -p "$sse2"
status=0
(
    cd "$sse2"
    link_demo_data "$src" . test.ini
    cp "$src/game.ini" game.ini
    cp "$work/data/test.ini" data/test.ini
    sed "s|screenshot $work/|screenshot $sse2/|" "$work/input.txt" > input.txt
    GAME_SAVE_ROOT="$sse2/save" XDG_RUNTIME_DIR="$sse2" GAME_INPUT_SCRIPT="$sse2/input.txt" GAME_KERNEL_WIDTH=sse2 \
        timeout 120 "$game" > game.out 2>&1
) || status=$?
if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" "$sse2/game.out"; then
    echo "the game at SSE2 width exited with $status"; cat "$sse2/game.out"; exit 1
fi
for shot in level.png waiting.png hint.png; do
    cmp -s "$shot" "$sse2/$shot" || { echo "at SSE2 width $shot shows other bytes"; exit 1; }
done

# gerr.log: its two header lines, then only what this build is known to write.
allowed=(
    # No sound card in the test run (SDL's dummy audio driver): the game plays silent.
    'sndInit: no audio device, sound is off'
)
if [ -f gerr.log ]; then
    unexpected="$(tail -n +3 gerr.log | tr -d '\r' | while IFS= read -r line; do
        known=0
        for ok in "${allowed[@]}"; do
            [ "$line" = "$ok" ] && known=1
        done
        # A part of the game that is not built yet says so once, when it is first used.
        case "$line" in "Not built: "*) known=1 ;; esac
        [ "$known" -eq 1 ] || printf '%s\n' "$line"
    done)"
    if [ -n "$unexpected" ]; then
        echo "gerr.log holds unexpected lines:"; printf '%s\n' "$unexpected"; exit 1
    fi
fi

# The save folder: the player list with "Test" current, the player's record, the window written
# back windowed.
save="save/VillageTime"
for file in profgame.ini profile.ini; do
    [ -f "$save/$file" ] || { echo "the save folder lacks $file"; ls -R save; exit 1; }
done
game_ini="$(tr -d '\r' < "$save/profgame.ini")"
for line in "[Players]" "amount=1" "player1=Test" "current=0" "[main]" "FullScreen=0"; do
    grep -xF "$line" <<< "$game_ini" > /dev/null || { echo "profgame.ini lacks $line:"; printf '%s\n' "$game_ini"; exit 1; }
done
profile="$(tr -d '\r' < "$save/profile.ini")"
for line in "[Test]" "main_name=Test" "Test_version=0" "Test_level=1" "Test_levelMax=1"; do
    grep -xF "$line" <<< "$profile" > /dev/null || { echo "profile.ini lacks $line:"; printf '%s\n' "$profile"; exit 1; }
done

# The screenshot: the whole 1024 x 768 back buffer, and a level shows far more than a few colours
# (a blank or cleared screen has one or two).
[ -f level.png ] || { echo "no screenshot was written"; cat gerr.log 2>/dev/null || true; exit 1; }
read -r width height colours < <("$pngstat" level.png)
if [ "$width" != 1024 ] || [ "$height" != 768 ] || [ "$colours" -lt 64 ]; then
    echo "the screenshot is ${width}x${height} with $colours colours"; exit 1
fi

# The markers over the map: the first pile's operation bar (its dark frame over the grass, 50
# pixels above the pile at 400,330) and the two yellow halves of the building place's focus marker
# (both workers are out: the order would wait for one), 70 pixels either side of the place.
pixel_is() {
    local file="$1" x="$2" y="$3" want="$4" r g b
    read -r r g b < <("$pngstat" "$file" "$x" "$y")
    case "$want" in
        frame) [ "$r" -gt "$g" ] && [ "$r" -lt 130 ] ;;
        yellow) [ "$r" -ge 200 ] && [ "$g" -ge 150 ] && [ "$b" -le 100 ] ;;
    esac
}
for check in "420 280 frame" "485 250 yellow" "635 250 yellow"; do
    read -r x y want <<< "$check"
    pixel_is level.png "$x" "$y" "$want" || {
        echo "the screenshot lacks the $want marker pixel at $x,$y: $("$pngstat" level.png "$x" "$y")"; exit 1
    }
done

# The popup over the third pile (at 520,620), which the mouse reached at frame 82: nothing during
# its 300 ms wait, then, once it has faded in, the popup's paper above the pile where the grass
# showed before.
# parchment <file> <x> <y>: the pixel is the pale paper of a popup, a pad or the board, not the map.
parchment() {
    local r g b
    read -r r g b < <("$pngstat" "$1" "$2" "$3")
    [ "$r" -ge 180 ] && [ "$g" -ge 160 ] && [ "$b" -ge 110 ]
}
for shot in level.png waiting.png; do
    if parchment "$shot" 465 530; then
        echo "$shot shows a popup over the third pile before its wait ended: $("$pngstat" "$shot" 465 530)"; exit 1
    fi
done
parchment hint.png 465 530 || { echo "no hint popup over the third pile: $("$pngstat" hint.png 465 530)"; exit 1; }

# A won level: the clicks of the replay fixture's won demo level at 275 ms frames. While it runs the
# wood medal's pad slides in at the right edge; at its end the statistics window counts the score,
# the finished sawmill bursts, a click on the board shows everything at once with the gold seal of a perfect level, and OK ends
# the level (the next one loads).
won="$work/won"
mkdir -p "$won"
cd "$won"
link_demo_data "$src" . test.ini
cp "$src/game.ini" game.ini
printf '[main]\r\nGame_No_Menu=1\r\n' > data/test.ini
{
    echo "frame 0 activate 1"
    grep -v '^#' "$src/tests/fixtures/replay/win.input"
    for f in $(seq 40 4 140); do echo "frame $f screenshot $won/pad$f.png"; done
    for f in $(seq 150 2 176); do echo "frame $f screenshot $won/burst$f.png"; done
    echo "frame 196 mousemove 0 300,300"
    echo "frame 197 lbuttondown 1 300,300"
    echo "frame 198 lbuttonup 0 300,300"
    echo "frame 200 screenshot $won/statistics.png"
    echo "frame 202 mousemove 0 512,671"
    echo "frame 203 lbuttondown 1 512,671"
    echo "frame 204 lbuttonup 0 512,671"
    echo "frame 240 close"
} | sort -s -n -k2,2 > input.txt
export GAME_SAVE_ROOT="$won/save" XDG_RUNTIME_DIR="$won" GAME_INPUT_SCRIPT="$won/input.txt" GAME_CLOCK_STEP=275
status=0
timeout 240 "$game" > game.out 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" game.out; then
    echo "the won level's game exited with $status"; cat game.out; cat gerr.log 2>/dev/null || true; exit 1
fi

pad_seen=0
for shot in pad*.png; do
    parchment "$shot" 730 250 && pad_seen=1
done
[ "$pad_seen" = 1 ] || { echo "no screenshot of the won level shows the medal's pad"; exit 1; }
# The sawmill of the level's last task is finished in these frames: its burst lights the ground
# around it for a moment well above how it looks once the burst has died (the last frame).
brightness() { "$pngstat" "$1" 510 190 100 100 | cut -d' ' -f4; }
settled="$(brightness burst176.png)"
brightest=0
for shot in burst*.png; do
    b="$(brightness "$shot")"
    [ "$b" -gt "$brightest" ] && brightest="$b"
done
if [ "$brightest" -lt $((settled + 20)) ]; then
    echo "no screenshot shows the finished sawmill's burst (brightest $brightest, settled $settled)"; exit 1
fi
[ -f statistics.png ] || { echo "no screenshot of the statistics window was written"; exit 1; }
parchment statistics.png 240 400 || { echo "the statistics window is not on screen"; exit 1; }
read -r r g b < <("$pngstat" statistics.png 706 612)
if [ "$r" -lt 180 ] || [ "$g" -lt 120 ] || [ "$b" -gt 110 ]; then
    echo "the statistics window shows no gold seal (pixel $r $g $b)"; exit 1
fi
# OK ended the level: the next one was loaded and the won level stored.
profile="$(tr -d '\r' < "save/VillageTime/profile.ini")"
for line in "Test_level=2" "Test_perfect_level1=1"; do
    printf '%s\n' "$profile" | grep -qxF "$line" || { echo "profile.ini lacks $line after the won level"; exit 1; }
done
echo "e2e level_screenshot: ok ($colours colours, the sawmill's burst at brightness $brightest over $settled, the won level's statistics window with its gold seal, the same bytes at SSE2 width)"
