#!/usr/bin/env bash
# Demo levels 6 (obstacle creatures driven off among a patrolling wolf, a bear, a flock of rabbits
# and a sliding penguin, and the wood and stone beyond them fetched) and 7 (two swarms of wasps, a
# shaman who wants paying and then mends the bridge, a snake beside the wood beyond it that crawls
# off once a worker drives it away, volcano smoke) played live by
# scripted clicks to their win: the level's tasks are all done, the profile opens the next level,
# and every living kind on the maps was made by its own class (gerr.log names none as not built).
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
fixtures="$src/tests/fixtures/living"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$src/tests/e2e/lib/play_level.sh"

# play <level> <close frame> <events...>: the level won, its living kinds built by their own
# classes, and each of its own events seen.
play() {
    local level="$1" close="$2" dir="$work/level$1"
    shift 2
    play_level "$dir" "$level" "$fixtures/level$level.input" "$close" || return
    check_won "$dir" "$level"
    check_kinds_built "$dir" "$level" Map cTree cWater cWave cVolcanoSmoke cSimpleCreature cSlidingPenguin \
        cMovingCreature cPatrolCreature cCreaturesFlock cObstacleCreature cShaman cWaspFlock cSimpleSnake
    check_events "$level" "$@"
    echo "level $level: won"
}

# Level 6: both obstacle creatures driven off (71).
in_background level6 play 6 250 71
# Level 7: the wasps driven off (71), the shaman satisfied (29), the wood taken (66) and the snake
# leaving on it (83).
in_background level7 play 7 250 71 29 66 83
wait_levels "living levels"
