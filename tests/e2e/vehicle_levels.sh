#!/usr/bin/env bash
# Demo levels 8 (a boat and the balloon), 10 (the sledge) and 11 (the ship) played live by
# scripted clicks to their win, with every test switch off: the shaman is talked to (its talk opens
# a quest scene) and satisfied, by a payment or by two grown fields, which opens the school (and
# on level 8 brings the boat); the school's student, taught, leaves for the factory and opens it;
# the factory builds the vehicle, the workers gather, the vehicle is launched and its build task
# completes. The profile opens the next level and the vehicles, the school and the shaman were
# made by their own classes (gerr.log names none of them as not built).
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
fixtures="$src/tests/fixtures/vehicles"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# play <level> <close frame> <events...>
play() {
    local level="$1" close="$2" dir="$work/level$1"
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini save.bin
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\nGame_No_Menu=1\r\nGame_Log_On_Playback=1\r\nGame_Dump_Animations=1\r\nGame_Test_Level=%d\r\n' \
        "$level" > "$dir/data/test.ini"
    # A won level ends only when its statistics window is closed: OK is pressed every few frames
    # until the window has taken it (it ignores OK while it fades in).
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
    for kind in cBoat cBaloon cShip cSledge cSchool cShaman cCreaturesFlock cVegetableField cChest; do
        if grep -q "Map::$kind is not built in" "$dir/gerr.log" 2>/dev/null; then
            fail "level $level: Map::$kind made plain objects"
        fi
    done
    shift 2
    # The play in its order: the events, each after the one before.
    local expected="$*" seen
    seen="$(echo "$log" | sed -n 's/^\[Event\] \([0-9]*\)$/\1/p' | grep -xE "$(echo "$expected" | tr ' ' '|')" \
        | awk '!seen[$0]++' | tr '\n' ' ' | sed 's/ $//')"
    [ "$seen" = "$expected" ] || fail "level $level: the events came as '$seen', not '$expected'"
    echo "level $level: won"
}

# Each level in its own folder, side by side. The play of each in its order: the shaman's quest
# scene (9), on level 10 a field fully grown (82), the shaman satisfied (29), the parts produced
# (27), the vehicle departed (43 balloon, 45 sledge, 47 ship), all workers gathered (54), the
# vehicle built (44, 46, 48), its task completed (2) and all tasks done (5).
( play 8 260 9 29 27 43 54 44 2 5; exit "$failures" ) > "$work/level8.out" 2>&1 &
level8=$!
( play 10 290 9 82 29 27 45 54 46 2 5; exit "$failures" ) > "$work/level10.out" 2>&1 &
level10=$!
( play 11 330 9 29 27 47 54 48 2 5; exit "$failures" ) > "$work/level11.out" 2>&1 &
level11=$!
status=0
wait "$level8" || status=1
wait "$level10" || status=1
wait "$level11" || status=1
cat "$work/level8.out" "$work/level10.out" "$work/level11.out"
if [ "$status" != 0 ]; then
    echo "e2e vehicle levels: failed"
    exit 1
fi
echo "e2e vehicle levels: ok"
