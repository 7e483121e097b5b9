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
source "$src/tests/e2e/lib/play_level.sh"

# play <level> <close frame> <events...>: the level won, its vehicles and living kinds built by
# their own classes, and the play's events in their order, each after the one before.
play() {
    local level="$1" close="$2" dir="$work/level$1"
    shift 2
    play_level "$dir" "$level" "$fixtures/level$level.input" "$close" || return
    check_won "$dir" "$level"
    check_kinds_built "$dir" "$level" Map cBoat cBaloon cShip cSledge cSchool cShaman cCreaturesFlock \
        cVegetableField cChest
    check_events_in_order "$level" "$@"
    echo "level $level: won"
}

# Each level in its own folder, side by side. The play of each in its order: the shaman's quest
# scene (9), on level 10 a field fully grown (82), the shaman satisfied (29), the parts produced
# (27), the vehicle departed (43 balloon, 45 sledge, 47 ship), all workers gathered (54), the
# vehicle built (44, 46, 48), its task completed (2) and all tasks done (5).
in_background level8 play 8 260 9 29 27 43 54 44 2 5
in_background level10 play 10 310 9 82 29 27 45 54 46 2 5
in_background level11 play 11 330 9 29 27 47 54 48 2 5
wait_levels "vehicle levels"
