#!/usr/bin/env bash
# A level played by scripted clicks and recorded into "data/save.bin" replays exactly: the live
# game, a fast playback and a visible playback (at another frame length) end with the same result,
# the same profile keys and the same logged events and object creations up to the level's end,
# which comes when the statistics window's OK is pressed.
# The committed fixture (tests/fixtures/replay/) holds the clicks, the recording they make and the
# figures of the game they make, so any change to the game's steps or to the order of its random
# draws shows here. Two levels: demo level 1 won, demo level 2 lost in expert mode. The won level's
# recording is also made with the renderer's kernels capped at SSE2 width (GAME_KERNEL_WIDTH): the
# recording and the log must be the same bytes.
#
# When a change of behaviour is intended, write the fixture anew from a live game:
#     REPLAY_UPDATE_FIXTURES=1 bash tests/e2e/replay.sh build/debug/game . build/debug
# and check the new figures before committing them.
set -Eeuo pipefail
game="$1"
src="$2"
source "$src/scripts/demo_data.sh"
source "$src/tests/e2e/lib/recording_hex.sh"
fixtures="$src/tests/fixtures/replay"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Counts a failure of the scenario (each runs in a subshell of its own) and goes on.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The folder of the game run last, for the report of a step that fails outside the game.
last_run=""
report_error() {
    local status="$1" line="$2" command="$3"
    echo "FAIL: line $line exited with $status: $command"
    if [ -n "$last_run" ]; then
        echo "--- the last game run, in $last_run:"
        tail -50 "$last_run/game.out" 2>/dev/null || true
        echo "--- its gerr.log:"
        tail -20 "$last_run/gerr.log" 2>/dev/null || true
    fi
}
trap 'report_error $? $LINENO "$BASH_COMMAND"' ERR

# A working folder over the demo data: data/ is a real folder of links, so "data/save.bin" and
# "data/test.ini" are written here and never into the source tree.
prepare() {
    local dir="$1"
    shift
    link_demo_data "$src" "$dir" test.ini save.bin
    cp "$src/game.ini" "$dir/game.ini"
    {
        printf '[main]\r\n'
        for switch in Game_No_Menu=1 Game_Log_On_Playback=1 Game_Dump_Animations=1 "$@"; do
            printf '%s\r\n' "$switch"
        done
    } > "$dir/data/test.ini"
}

# run <dir> <clock step> <input script> [kernel width]
run() {
    local dir="$1" step="$2" width="${4:-}"
    last_run="$dir"
    cp "$3" "$dir/input.txt"
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP="$step" GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" GAME_KERNEL_WIDTH="$width" \
            timeout 240 "$game" > "$dir/game.out" 2>&1
    ) || {
        status=$?
        echo "the game in $dir exited with $status"
        echo "--- its output:"; tail -50 "$dir/game.out"
        echo "--- its gerr.log:"; tail -20 "$dir/gerr.log" 2>/dev/null || true
        exit 1
    }
    if grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        cat "$dir/game.out"
        exit 1
    fi
}

# The clicks followed by a close some frames after the last of them.
script_closing_at() {
    local input="$1" frame="$2" out="$3"
    { grep -v '^#' "$input"; echo "frame $frame close"; } > "$out"
}

# The OK button of the statistics window pressed at a frame after the window has faded in; the
# level ends (the next level or the same one loads) only then.
statistics_ok_at() {
    local frame="$1"
    printf 'frame %d mousemove 0 512,671\nframe %d lbuttondown 1 512,671\nframe %d lbuttonup 0 512,671\n' \
        "$frame" "$((frame + 1))" "$((frame + 2))"
}

last_frame() {
    grep -v '^#' "$1" | awk '$1 == "frame" { last = $2 } END { print last }'
}

# The log up to the level's end: what comes before the next level's (or the reloaded level's)
# EV_LEVEL_INIT. Events and object creations, in order. awk reads the file itself: a reader that
# stops early at the end of a pipe would kill the writer with SIGPIPE, which pipefail turns into a
# failure that depends on how far the writer got (it did, under load).
# A lost level ends at its EV_GAME_OVER: the model goes on stepping it (score bonuses come and go)
# under the statistics window for as long as the window stays open, which differs from run to run.
# The tips' closings (EV_TIP_CLOSED) are left out: the player closes tips with clicks that are no
# commands, so a playback, which takes no input, closes fewer of them; nothing in the game hears
# them but the tips themselves, and the figures show that the game went the same way.
level_log() {
    awk '
        { sub(/\r$/, "") }
        /^\[Event\] 1$/ { inits++ }
        inits >= 2 { exit }
        /^\[Event\] 10$/ { next }
        /^\[Event\] / || /^ObjectCreated\. / { print }
        /^\[Event\] 8$/ { exit }' "$1/log.txt"
}

# How many tips the player closed in a run's level.
tips_closed() {
    awk '{ sub(/\r$/, "") } /^\[Event\] 1$/ { inits++ } inits >= 2 { exit } /^\[Event\] 10$/ { n++ } END { print n + 0 }' "$1/log.txt"
}

# How many levels started (EV_LEVEL_INIT lines) in a run's log.
level_inits() {
    awk '{ sub(/\r$/, "") } /^\[Event\] 1$/ { n++ } END { print n + 0 }' "$1/log.txt"
}

# result, profile keys and the level's log lines of one run.
figures() {
    local dir="$1" log result profile inits
    inits="$(level_inits "$dir")"
    if [ "$inits" -eq 0 ]; then
        echo "result: no level"
        return
    fi
    log="$(level_log "$dir")"
    if [ "$inits" -lt 2 ]; then
        result="unfinished (the run closed before the level ended)"
    elif grep -qx '\[Event\] 5' <<< "$log"; then
        result=won
    elif grep -qx '\[Event\] 8' <<< "$log"; then
        result=lost
    else
        result="ended without a result"
    fi
    echo "result: $result"
    # The achievement counters are left out: they go on counting in the level that follows, and a
    # playback replays the same recording there too.
    profile="$(find "$dir/save" -name profile.ini -print -quit)"
    if [ -n "$profile" ]; then
        tr -d '\r' < "$profile" | grep '=' | grep -v '_achiv[0-9]*=' | LC_ALL=C sort | sed 's/^/profile: /' || true
    fi
    echo "$log"
}

# scenario <name> <result> <live close frame> <fast close frame> <visible close frame at 200 ms>
#          [switches...]
# Each run presses the statistics window's OK 45 frames before it closes.
scenario() {
    local name="$1" expected_result="$2" live_close="$3" fast_close="$4" visible_close="$5"
    shift 5
    local input="$fixtures/$name.input" base="$work/$name"
    mkdir -p "$base"

    # The recording: the clicks, then a close before the level ends (its end loads the next level,
    # or the same one again, whose recording would replace this one).
    # With sse2_check set the same recording is made beside it at SSE2 width: the width the pictures
    # are drawn at must not reach the game (the pictures themselves scatter their particles anew in
    # every run; level_screenshot.sh compares pictures without particles).
    prepare "$base/record" Game_Save=1 "$@"
    script_closing_at "$input" "$(($(last_frame "$input") + 2))" "$base/record.txt"
    if [ "$sse2_check" = 1 ]; then
        prepare "$base/record-sse2" Game_Save=1 "$@"
        run "$base/record-sse2" 275 "$base/record.txt" sse2 &
        local capped=$!
        run "$base/record" 275 "$base/record.txt"
        wait "$capped"
        for file in data/save.bin log.txt; do
            cmp -s "$base/record/$file" "$base/record-sse2/$file" \
                || fail "$name: at SSE2 width the recording run writes another $file"
        done
    else
        run "$base/record" 275 "$base/record.txt"
    fi
    local fresh="$base/record/data/save.bin"
    [ -s "$fresh" ] || { fail "$name: nothing was recorded"; return; }

    # The same clicks played on to the level's end.
    prepare "$base/live" Game_Save=1 "$@"
    { grep -v '^#' "$input"; statistics_ok_at $((live_close - 45)); echo "frame $live_close close"; } > "$base/live.txt"
    run "$base/live" 275 "$base/live.txt"
    figures "$base/live" > "$base/live.figures"
    grep -qx "result: $expected_result" "$base/live.figures" \
        || fail "$name: the live game's $(grep '^result' "$base/live.figures"), not $expected_result"
    # Level 1 runs its tips for the player, who has them on: its first click closes the first tip.
    if [ "$name" = win ] && [ "$(tips_closed "$base/live")" -lt 1 ]; then
        fail "$name: the live game showed no tips"
    fi
    level_log "$base/record" > "$base/record.log"
    if ! head -n "$(wc -l < "$base/record.log")" <(level_log "$base/live") | cmp -s - "$base/record.log"; then
        fail "$name: two live games of the same clicks went different ways"
    fi

    if [ "${REPLAY_UPDATE_FIXTURES:-0}" = 1 ]; then
        to_hex "$fresh" > "$fixtures/$name.save.hex"
        cp "$base/live.figures" "$fixtures/$name.expected"
        echo "$name: fixture written"
    fi

    local recording="$base/fixture.bin"
    from_hex "$fixtures/$name.save.hex" "$recording"
    if ! cmp -s "$recording" "$fresh"; then
        fail "$name: the clicks no longer make the committed recording"
        diff <(to_hex "$recording") <(to_hex "$fresh") | head -20 || true
        # Tells a game that no longer replays itself from one that merely plays differently now.
        prepare "$base/fresh" Game_Playback=1 "$@"
        cp "$fresh" "$base/fresh/data/save.bin"
        { statistics_ok_at $((fast_close - 45)); printf 'frame %d close\n' "$fast_close"; } > "$base/fresh.txt"
        run "$base/fresh" 275 "$base/fresh.txt"
        if figures "$base/fresh" | diff -u "$base/live.figures" - | head -40; then
            echo "$name: the fresh recording replays its own live game; if the change is intended, write the fixture anew"
        else
            fail "$name: the fresh recording does not replay its own live game"
        fi
    fi
    if ! diff -u "$fixtures/$name.expected" "$base/live.figures" > "$base/live.diff"; then
        fail "$name: the live game differs from the committed figures"
        head -40 "$base/live.diff"
    fi

    # Fast playback replays the commands in one frame; visible playback at 200 ms frames draws a
    # different number of frames per step than the live game did.
    prepare "$base/fast" Game_Playback=1 "$@"
    cp "$recording" "$base/fast/data/save.bin"
    { statistics_ok_at $((fast_close - 45)); printf 'frame %d close\n' "$fast_close"; } > "$base/fast.txt"
    run "$base/fast" 275 "$base/fast.txt"
    prepare "$base/visible" Game_Playback=1 Game_Visible_Playback=1 "$@"
    cp "$recording" "$base/visible/data/save.bin"
    { statistics_ok_at $((visible_close - 45)); printf 'frame %d close\n' "$visible_close"; } > "$base/visible.txt"
    run "$base/visible" 200 "$base/visible.txt"
    for mode in fast visible; do
        figures "$base/$mode" > "$base/$mode.figures"
        if ! diff -u "$fixtures/$name.expected" "$base/$mode.figures" > "$base/$mode.diff"; then
            fail "$name: the $mode playback differs from the committed figures"
            head -40 "$base/$mode.diff"
        fi
    done
    grep '^result' "$base/live.figures" | sed "s/^/$name: /"
}

# The two levels side by side, each in its own folders; the won one's recording is also made at SSE2
# width.
( sse2_check=1; scenario win won 240 125 320; exit "$failures" ) > "$work/win.out" 2>&1 &
win=$!
( sse2_check=0; scenario lost lost 686 551 910 Game_Test_Level=2 Game_Expert=1; exit "$failures" ) > "$work/lost.out" 2>&1 &
lost=$!
status=0
wait "$win" || status=1
wait "$lost" || status=1
cat "$work/win.out" "$work/lost.out"
if [ "$status" != 0 ]; then
    echo "e2e replay: failed"
    exit 1
fi
echo "e2e replay: ok"
