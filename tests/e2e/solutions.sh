#!/usr/bin/env bash
# Every demo level's recorded solution (tests/fixtures/solutions/) replayed in fast playback on the
# demo data: each level is won, and the profile keeps the recorded score, time and perfect mark
# for it. A change to the data or the game that breaks a solution fails here; when the
# change is meant to alter how a level plays, record the solutions anew and check their figures:
#     bash scripts/record_solutions.sh build/debug/game [LEVEL...]
set -Eeuo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
source "$src/tests/e2e/lib/solutions.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# replay LEVEL: the committed recording played back fast, its figures against the committed ones.
replay() {
    local level="$1" dir="$work/level$1"
    local input="$src/tests/fixtures/$(solution_field "$level" 2)" ok_frame last
    ok_frame="$(solution_field "$level" 3)"
    last="$(last_input_frame "$input")"
    if [ ! -s "$solutions/level$level.save.hex" ] || [ ! -s "$solutions/level$level.expected" ]; then
        echo "FAIL: level $level has no recorded solution"
        return 1
    fi
    prepare_level "$dir" "$level" Game_Playback=1
    from_hex "$solutions/level$level.save.hex" "$dir/data/save.bin"
    # The whole recording plays in one frame once the level is up, so the statistics window comes
    # about as many frames before the live game's as the live game took to give its last command.
    statistics_ok_from "$((ok_frame - last))" > "$dir/fast.txt"
    run_level "$dir" "$dir/fast.txt" || { echo "FAIL: level $level: the playback did not run"; return 1; }
    level_figures "$dir" "$level" > "$dir/figures"
    if ! diff -u "$solutions/level$level.expected" "$dir/figures"; then
        echo "FAIL: level $level: the replayed solution ends otherwise than recorded"
        return 1
    fi
    echo "level $level: $(grep "scores_level" "$dir/figures")"
}

# Three levels at a time, each in its own folder; their reports in the table's order.
mapfile -t levels < <(solution_levels)
[ "${#levels[@]}" -ge 12 ] || { echo "FAIL: only ${#levels[@]} levels have a solution"; exit 1; }
pids=()
failed=()
# wait_for I: the I-th replay's end, its failure counted once.
wait_for() {
    wait "${pids[$1]}" || failed+=("${levels[$1]}")
}
for i in "${!levels[@]}"; do
    if [ "$i" -ge 3 ]; then
        wait_for $((i - 3))
    fi
    (replay "${levels[$i]}") > "$work/${levels[$i]}.out" 2>&1 &
    pids+=("$!")
done
for ((i = ${#levels[@]} > 3 ? ${#levels[@]} - 3 : 0; i < ${#levels[@]}; i++)); do
    wait_for "$i"
done
for level in "${levels[@]}"; do
    cat "$work/$level.out"
done
status=0
[ "${#failed[@]}" -eq 0 ] || status=1
if [ "$status" != 0 ]; then
    echo "e2e solutions: failed"
    exit 1
fi
echo "e2e solutions: ok"
