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
source "$src/tests/e2e/lib/play_level.sh"

# play <level> <close frame> <events...>: the level won, its site kinds built by their own classes,
# and each of its own events seen: the kinds' work as the player saw it.
play() {
    local level="$1" close="$2" dir="$work/level$1"
    shift 2
    play_level "$dir" "$level" "$fixtures/level$level.input" "$close" || return
    check_won "$dir" "$level"
    check_kinds_built "$dir" "$level" Map cFire cFrozenPerson cVegetableField cAltarWell cMoneyChanger cTotem \
        cRockTotem cBrokenPathPatch cGate cRockBridge cCave cLavaBlob
    check_events "$level" "$@"
    echo "level $level: won"
}

# The two levels side by side, each in its own folder.
# Level 4: warming started and done, fire lit for the fog, field watered, altars activated,
# resources exchanged, totems lit (13) and done (28), person warmed (58).
in_background level4 play 4 240 57 58 24 82 49 69 13 28 25
# Level 5: fires lit (31), the bridge repaired (13), the lava fought and put out (14, 15).
in_background level5 play 5 240 31 13 14 15
wait_levels "site levels"
