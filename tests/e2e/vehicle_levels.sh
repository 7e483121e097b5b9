#!/usr/bin/env bash
# Demo levels 8 (a boat and the balloon), 10 (the sledge) and 11 (the ship) played live by
# scripted clicks to their win: the factory builds the vehicle, the workers gather, the vehicle is
# launched and its build task completes; the profile opens the
# next level and the vehicles were made by their own classes (gerr.log names none of them as not
# built). The factory of a level opens when the school's student arrives, and the school when its
# shaman is satisfied; the run opens it with the factory's test switch instead.
set -euo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
fixtures="$src/tests/fixtures/vehicles"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$src/tests/e2e/lib/play_level.sh"

# play <level> <close frame> <events...>: the level won, its vehicles built by their own classes,
# and the ending's events in their order, each after the one before.
play() {
    local level="$1" close="$2" dir="$work/level$1"
    shift 2
    play_level "$dir" "$level" "$fixtures/level$level.input" "$close" Game_Map_Plant_Test=1 || return
    check_won "$dir" "$level"
    check_kinds_built "$dir" "$level" Map cBoat cBaloon cShip cSledge
    check_events_in_order "$level" "$@"
    echo "level $level: won"
}

# Each level in its own folder, side by side. The ending of each in its order: the parts produced
# (27), the vehicle departed (43 balloon, 45 sledge, 47 ship), all workers gathered (54), the
# vehicle built (44, 46, 48), its task completed (2) and all tasks done (5).
in_background level8 play 8 300 27 43 54 44 2 5
in_background level10 play 10 260 27 45 54 46 2 5
in_background level11 play 11 340 27 47 54 48 2 5
wait_levels "vehicle levels"
