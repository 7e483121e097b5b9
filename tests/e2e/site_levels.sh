#!/usr/bin/env bash
# Demo levels 4 (fires, a frozen villager, a field, altars and totems) and 5 (a gate, a rock
# bridge, a broken bridge, a cave and lava) played live by scripted clicks to their win: the
# level's tasks are all done, the profile opens the next level, and the objects of every site kind
# were made by their own classes (gerr.log names none of them as not built).
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
fixtures="$src/tests/fixtures/sites"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# play <level> <close frame>
play() {
    local level="$1" close="$2" dir="$work/level$1"
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini save.bin
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\nGame_No_Menu=1\r\nGame_Log_On_Playback=1\r\nGame_Dump_Animations=1\r\nGame_Test_Level=%d\r\n' "$level" > "$dir/data/test.ini"
    # A won level ends only when its statistics window is closed: after the last order, OK is pressed
    # every few frames until the window has taken it (it ignores OK while it fades in).
    {
        grep -v '^#' "$fixtures/level$level.input"
        local f
        for f in $(seq "$close" 8 "$((close + 160))"); do
            printf 'frame %d mousemove 0 512,671\nframe %d lbuttondown 1 512,671\nframe %d lbuttonup 0 512,671\n' \
                "$f" "$((f + 1))" "$((f + 2))"
        done
        echo "frame $((close + 200)) close"
    } > "$dir/input.txt"
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=275 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" timeout 240 "$game" > "$dir/game.out" 2>&1
    ) || { fail "level $level: the game exited with $?"; tail -30 "$dir/game.out"; return; }
    if grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        fail "level $level: sanitizer report"
        cat "$dir/game.out"
        return
    fi
    # The level's log: what comes before the next level's EV_LEVEL_INIT.
    local log
    log="$(tr -d '\r' < "$dir/log.txt" | awk '/^\[Event\] 1$/ { inits++ } inits >= 2 { exit } /^\[Event\] / { print }')"
    echo "$log" | grep -qx '\[Event\] 5' || fail "level $level: the tasks were not all completed"
    [ "$(tr -d '\r' < "$dir/log.txt" | grep -cx '\[Event\] 1')" -ge 2 ] \
        || fail "level $level: the next level was not opened"
    local profile
    profile="$(find "$dir/save" -name profile.ini | head -1)"
    if [ -z "$profile" ] || ! tr -d '\r' < "$profile" | grep -qx "Test_levelMax=$((level + 1))"; then
        fail "level $level: the profile does not open level $((level + 1))"
    fi
    for kind in cFire cFrozenPerson cVegetableField cAltarWell cMoneyChanger cTotem cRockTotem cBrokenPathPatch \
        cGate cRockBridge cCave cLavaBlob; do
        if grep -q "Map::$kind is not built in" "$dir/gerr.log" 2>/dev/null; then
            fail "level $level: Map::$kind made plain objects"
        fi
    done
    # Each level's own events: the kinds' work as the player saw it.
    shift 2
    local event
    for event in "$@"; do
        echo "$log" | grep -qx "\[Event\] $event" || fail "level $level: event $event never came"
    done
    echo "level $level: won"
}

# The two levels side by side, each in its own folder.
# Level 4: warming started and done, fire lit for the fog, field watered, altars activated,
# resources exchanged, totems lit (13) and done (28), person warmed (58).
( play 4 400 57 58 24 82 49 69 13 28 25; exit "$failures" ) > "$work/level4.out" 2>&1 &
level4=$!
# Level 5: fires lit (31), the bridge repaired (13), the lava fought and put out (14, 15).
( play 5 420 31 13 14 15; exit "$failures" ) > "$work/level5.out" 2>&1 &
level5=$!
status=0
wait "$level4" || status=1
wait "$level5" || status=1
cat "$work/level4.out" "$work/level5.out"
if [ "$status" != 0 ]; then
    echo "e2e site levels: failed"
    exit 1
fi
echo "e2e site levels: ok"
