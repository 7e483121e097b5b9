# Sourced by the scripts that play a demo level live from scripted clicks to its win and check what
# the player saw. Needs scripts/demo_data.sh sourced first.
#
# Every check counts its failure in `failures` and goes on, so one run reports everything it saw.

failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# play_level DIR LEVEL INPUT CLOSE [SWITCH=VALUE...]: plays demo level LEVEL in DIR (made here) with
# the scripted input of the file INPUT (lines starting with # are left out) and the given switches.
# A won level ends only when its statistics window is closed: from frame CLOSE on, OK is pressed
# every few frames until the window has taken it (it ignores OK while it fades in), then the game is
# closed. On return, level_log holds the log of LEVEL up to the next level's EV_LEVEL_INIT and
# level_events its event lines. Returns 1, counted as a failure, when the game did not exit cleanly.
play_level() {
    local dir="$1" level="$2" input="$3" close="$4"
    shift 4
    level_log=""
    level_events=""
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini save.bin
    cp "$src/game.ini" "$dir/game.ini"
    {
        printf '[main]\r\nGame_No_Menu=1\r\nGame_Log_On_Playback=1\r\nGame_Dump_Animations=1\r\n'
        local switch
        for switch in "$@"; do
            printf '%s\r\n' "$switch"
        done
        printf 'Game_Test_Level=%d\r\n' "$level"
    } > "$dir/data/test.ini"
    # The input is sorted by frame, stably, so a caller may add lines (screenshots) to a fixture.
    {
        grep -v '^#' "$input"
        local f
        for f in $(seq "$close" 8 "$((close + 160))"); do
            printf 'frame %d mousemove 0 512,671\nframe %d lbuttondown 1 512,671\nframe %d lbuttonup 0 512,671\n' \
                "$f" "$((f + 1))" "$((f + 2))"
        done
        echo "frame $((close + 200)) close"
    } | sort -s -n -k2,2 > "$dir/input.txt"
    local status=0
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=275 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" timeout 240 "$game" > "$dir/game.out" 2>&1
    ) || status=$?
    if [ "$status" != 0 ]; then
        fail "level $level: the game exited with $status"
        tail -30 "$dir/game.out"
        return 1
    fi
    if grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        fail "level $level: sanitizer report"
        cat "$dir/game.out"
        return 1
    fi
    level_log="$(tr -d '\r' < "$dir/log.txt" | awk '/^\[Event\] 1$/ { inits++ } inits >= 2 { exit } { print }')"
    level_events="$(grep '^\[Event\] ' <<< "$level_log" || true)"
}

# check_won DIR LEVEL: the level's tasks were all completed, the next level was opened and the
# profile opens it.
check_won() {
    local dir="$1" level="$2"
    grep -qx '\[Event\] 5' <<< "$level_events" || fail "level $level: the tasks were not all completed"
    [ "$(tr -d '\r' < "$dir/log.txt" | grep -cx '\[Event\] 1')" -ge 2 ] \
        || fail "level $level: the next level was not opened"
    local profile
    profile="$(find "$dir/save" -name profile.ini | head -1)"
    if [ -z "$profile" ] || ! tr -d '\r' < "$profile" | grep -qx "Test_levelMax=$((level + 1))"; then
        fail "level $level: the profile does not open level $((level + 1))"
    fi
}

# check_kinds_built DIR LEVEL NAMESPACE KIND...: gerr.log names none of the kinds as made into plain
# objects.
check_kinds_built() {
    local dir="$1" level="$2" space="$3" kind
    shift 3
    for kind in "$@"; do
        if grep -q "$space::$kind is not built in" "$dir/gerr.log" 2>/dev/null; then
            fail "level $level: $space::$kind made plain objects"
        fi
    done
}

# check_events LEVEL EVENT...: each event came during the level.
check_events() {
    local level="$1" event
    shift
    for event in "$@"; do
        grep -qx "\[Event\] $event" <<< "$level_events" || fail "level $level: event $event never came"
    done
}

# check_events_in_order LEVEL EVENT...: the first of each of the events came in the given order.
check_events_in_order() {
    local level="$1"
    shift
    local expected="$*" seen
    seen="$(sed -n 's/^\[Event\] \([0-9]*\)$/\1/p' <<< "$level_events" | grep -xE "$(echo "$expected" | tr ' ' '|')" \
        | awk '!seen[$0]++' | tr '\n' ' ' | sed 's/ $//' || true)"
    [ "$seen" = "$expected" ] || fail "level $level: the events came as '$seen', not '$expected'"
}

# in_background NAME COMMAND...: runs a level's play beside the others, its output kept for
# wait_levels. A play's failures end its subshell with a non-zero status.
background_names=()
background_pids=()
in_background() {
    local name="$1"
    shift
    ( "$@"; exit "$failures" ) > "$work/$name.out" 2>&1 &
    background_names+=("$name")
    background_pids+=("$!")
}

# wait_levels TITLE: waits for every play started in the background, prints their output in the
# order they were started and the verdict, and exits 1 if any failed.
wait_levels() {
    local title="$1" status=0 i
    for i in "${!background_pids[@]}"; do
        wait "${background_pids[$i]}" || status=1
    done
    for i in "${!background_names[@]}"; do
        cat "$work/${background_names[$i]}.out"
    done
    if [ "$status" != 0 ]; then
        echo "e2e $title: failed"
        exit 1
    fi
    echo "e2e $title: ok"
}
