# Sourced by the scripts that record and replay the demo levels' solutions: for each level, the
# commands of a won game as the game's own recording writes them ("data/save.bin"), kept as text in
# tests/fixtures/solutions/levelN.save.hex beside the figures of the game that made them
# (levelN.expected). The clicks that make each recording are named in
# tests/fixtures/solutions/solutions.txt. Needs scripts/demo_data.sh sourced and `game` and `src` set.

source "$src/tests/e2e/lib/recording_hex.sh"

solutions="$src/tests/fixtures/solutions"

# solution_levels: the levels of the table, in its order.
solution_levels() {
    awk '!/^#/ && NF >= 3 { print $1 }' "$solutions/solutions.txt"
}

# solution_field LEVEL N: the N-th column of the level's row (2 the input, 3 the first OK frame).
solution_field() {
    awk -v level="$1" -v n="$2" '!/^#/ && $1 == level { print $n; exit }' "$solutions/solutions.txt"
}

# The frame of a recording's last command in its input (the input's last frame).
last_input_frame() {
    grep -v '^#' "$1" | awk '$1 == "frame" { if ($2 > last) last = $2 } END { print last + 0 }'
}

# prepare_level DIR LEVEL SWITCH...: a working folder over the demo data in which the game starts
# LEVEL straight away as the "Test" player of a new profile, logging its events and object
# creations into "log.txt"; "data/save.bin" and "data/test.ini"
# are its own.
prepare_level() {
    local dir="$1" level="$2"
    shift 2
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini save.bin
    cp "$src/game.ini" "$dir/game.ini"
    {
        printf '[main]\r\n'
        local switch
        for switch in Game_No_Menu=1 Game_Log_On_Playback=1 Game_Dump_Animations=1 "Game_Test_Level=$level" "$@"; do
            printf '%s\r\n' "$switch"
        done
    } > "$dir/data/test.ini"
}

# statistics_ok_from FRAME: OK of the statistics window pressed every few frames from FRAME on,
# until the window has taken it (it ignores OK while it fades in); the game is closed after.
statistics_ok_from() {
    local frame="$1" f
    for f in $(seq "$frame" 8 "$((frame + 160))"); do
        printf 'frame %d mousemove 0 512,671\nframe %d lbuttondown 1 512,671\nframe %d lbuttonup 0 512,671\n' \
            "$f" "$((f + 1))" "$((f + 2))"
    done
    echo "frame $((frame + 200)) close"
}

# run_level DIR INPUT: the game in DIR with the input script INPUT (sorted by frame), frames of
# 275 ms (11 game steps). Returns 1, saying why, when the game did not exit cleanly.
run_level() {
    local dir="$1" input="$2" status=0
    sort -s -n -k2,2 "$input" > "$dir/input.txt"
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=275 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" timeout 240 "$game" > "$dir/game.out" 2>&1
    ) || status=$?
    if [ "$status" != 0 ]; then
        echo "the game in $dir exited with $status"
        tail -30 "$dir/game.out"
        tail -20 "$dir/gerr.log" 2>/dev/null || true
        return 1
    fi
    if grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        echo "sanitizer report in $dir"
        cat "$dir/game.out"
        return 1
    fi
}

# level_figures DIR LEVEL: what a run of LEVEL, started with a new profile, ended with: whether
# its tasks were all completed and the score, time and perfect mark the profile keeps for the level
# (its score is the running total after it, which from a new profile is the level's own score).
# The level the profile opens next is left out: a playback replays the same recording in the level
# that follows, which may win that one too before the run closes.
level_figures() {
    local dir="$1" level="$2" profile result key
    # One reader of the whole log: a reader that stops early (grep -q, or awk's exit) would leave the
    # writer before it to die of SIGPIPE, which pipefail turns into "unfinished" now and then.
    result="$(tr -d '\r' < "$dir/log.txt" 2>/dev/null | awk '/^\[Event\] 1$/ { inits++ }
        inits < 2 && /^\[Event\] 5$/ { won = 1 } END { print won ? "won" : "unfinished" }')"
    echo "result: $result"
    profile="$(find "$dir/save" -name profile.ini -print -quit 2>/dev/null)"
    [ -n "$profile" ] || return 0
    for key in "scores_level$((level + 1))" "time_level$level" "perfect_level$level"; do
        tr -d '\r' < "$profile" | grep -x "Test_$key=.*" || echo "Test_$key missing"
    done
}
