#!/usr/bin/env bash
# Records the demo levels' solutions anew: each level of tests/fixtures/solutions/solutions.txt is
# played live from its scripted clicks with the game's recording on, and its recording and the
# figures of the won game are written to tests/fixtures/solutions/levelN.save.hex and
# levelN.expected. A recording is written only when the game it records was won and a fast
# playback of it ends the same way. Run it when a change to the data or the game is meant to change
# how a level plays (tests/e2e/solutions.sh fails until then), and check the new figures:
#     bash scripts/record_solutions.sh build/debug/game            # every level
#     bash scripts/record_solutions.sh build/debug/game 2 30       # the levels named
# When a level's clicks no longer win it, mend them in their input file first.
set -euo pipefail
game="$(realpath "$1")"
shift
src="$(cd "$(dirname "$0")/.." && pwd)"
source "$src/scripts/demo_data.sh"
source "$src/tests/e2e/lib/solutions.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# record LEVEL: the three runs of the level and, when they agree, its fixture files.
record() {
    local level="$1" base="$work/level$1"
    local input="$src/tests/fixtures/$(solution_field "$level" 2)" ok_frame
    ok_frame="$(solution_field "$level" 3)"
    local last
    last="$(last_input_frame "$input")"

    # The recording: the clicks, then a close before the level ends (its end loads the next level,
    # whose recording would replace this one).
    prepare_level "$base/record" "$level" Game_Save=1
    { grep -v '^#' "$input"; echo "frame $((last + 2)) close"; } > "$base/record.txt"
    # The same clicks played on through the statistics window, beside it.
    prepare_level "$base/live" "$level"
    { grep -v '^#' "$input"; statistics_ok_from "$ok_frame"; } > "$base/live.txt"
    run_level "$base/record" "$base/record.txt" > "$base/record.out" 2>&1 &
    local recorder=$! status=0
    run_level "$base/live" "$base/live.txt" || status=1
    wait "$recorder" || { cat "$base/record.out"; status=1; }
    [ "$status" = 0 ] || return 1
    local recording="$base/record/data/save.bin"
    [ -s "$recording" ] || { echo "level $level: nothing was recorded"; return 1; }
    level_figures "$base/live" "$level" > "$base/live.figures"
    grep -qx 'result: won' "$base/live.figures" || {
        echo "level $level: the clicks of $input do not win it"
        cat "$base/live.figures"
        return 1
    }

    # The recording replayed as the test replays it.
    prepare_level "$base/fast" "$level" Game_Playback=1
    cp "$recording" "$base/fast/data/save.bin"
    statistics_ok_from "$((ok_frame - last))" > "$base/fast.txt"
    run_level "$base/fast" "$base/fast.txt" || return 1
    level_figures "$base/fast" "$level" > "$base/fast.figures"
    if ! diff -u "$base/live.figures" "$base/fast.figures"; then
        echo "level $level: the recording does not replay the live game"
        return 1
    fi

    to_hex "$recording" > "$solutions/level$level.save.hex"
    cp "$base/live.figures" "$solutions/level$level.expected"
    echo "level $level: recorded ($(grep -c . "$solutions/level$level.save.hex") lines)"
    sed 's/^/    /' "$base/live.figures"
}

levels=("$@")
[ "${#levels[@]}" -gt 0 ] || mapfile -t levels < <(solution_levels)
status=0
for level in "${levels[@]}"; do
    [ -n "$(solution_field "$level" 2)" ] || { echo "level $level is not in solutions.txt"; status=1; continue; }
    record "$level" || status=1
done
exit "$status"
