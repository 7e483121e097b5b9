#!/usr/bin/env bash
# Demo levels 6 (obstacle creatures driven off among a patrolling wolf, a bear, a flock of rabbits
# and a sliding penguin) and 7 (wasps, a shaman who wants paying and then mends the bridge, a
# snake that crawls off when the wood beyond the bridge is taken, volcano smoke) played live by
# scripted clicks to their win: the level's tasks are all done, the profile opens the next level,
# and every living kind on the maps was made by its own class (gerr.log names none as not built).
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
fixtures="$src/tests/fixtures/living"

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
    for kind in cTree cWater cWave cVolcanoSmoke cSimpleCreature cSlidingPenguin cMovingCreature \
        cPatrolCreature cCreaturesFlock cObstacleCreature cShaman cWaspFlock cSimpleSnake; do
        if grep -q "Map::$kind is not built in" "$dir/gerr.log" 2>/dev/null; then
            fail "level $level: Map::$kind made plain objects"
        fi
    done
    shift 2
    local event
    for event in "$@"; do
        echo "$log" | grep -qx "\[Event\] $event" || fail "level $level: event $event never came"
    done
    echo "level $level: won"
}

# Level 6: both obstacle creatures driven off (71).
( play 6 200 71; exit "$failures" ) > "$work/level6.out" 2>&1 &
level6=$!
# Level 7: the wasps driven off (71), the shaman satisfied (29), the wood taken (66) and the snake
# leaving on it (83).
( play 7 260 71 29 66 83; exit "$failures" ) > "$work/level7.out" 2>&1 &
level7=$!
status=0
wait "$level6" || status=1
wait "$level7" || status=1
cat "$work/level6.out" "$work/level7.out"
if [ "$status" != 0 ]; then
    echo "e2e living levels: failed"
    exit 1
fi
echo "e2e living levels: ok"
