#!/usr/bin/env bash
# The whole campaign in one run of the real binary without a display, for one player who has won
# nothing yet: every level is played by replaying its recorded solution (tests/fixtures/solutions/)
# in fast playback, each level its own through GAME_PLAYBACK_DIR, and everything between the
# levels goes through the real screens: the main menu (its settlement growing with the player's
# progress), the world map, the comics, the statistics window, and after level 30 comic 5, the
# win screen, the high scores with the player's total entered and the medals book. At the end the
# profile holds every level's score, time and perfect mark as the solutions recorded them (the
# scores summed up level by level), the medals are those the levels earn and the high scores hold
# her total.
#
# The screens are driven without knowing when each comes (the level-loading thread takes a
# varying number of frames): the mouse visits, one after the other, the places of the buttons
# that lead on (statistics OK, the world map's Menu and Play, the main menu's Start, the high
# scores' OK, the book's Close) and Enter presses the one under it. Inside a level neither the
# moves nor Enter give an order, so the replayed games are those recorded. The statistics window
# takes no keys (the game screen keeps them): its OK is clicked, where the solutions' replays click
# it too while the level ends.
#
# CAMPAIGN_STOP_AFTER=N ends the run once level N is won (the campaign then covers levels 1 to N
# only); unset, all 30 levels are played and every one of them must have a solution. Frames are of
# 1100 ms of game time (44 steps): the replayed games do not depend on how the time is cut.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/scripts/demo_data.sh"
source "$src/tests/e2e/lib/recording_hex.sh"
solutions="$src/tests/fixtures/solutions"
last_level="${CAMPAIGN_STOP_AFTER:-30}"

out="$build/e2e-campaign"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $1"
    echo "the run's files are in $out"
    exit 1
}

# Every level of the campaign has its recorded solution.
mkdir -p "$work/recordings"
missing=()
for ((level = 1; level <= last_level; level++)); do
    if [ -s "$solutions/level$level.save.hex" ] && [ -s "$solutions/level$level.expected" ]; then
        from_hex "$solutions/level$level.save.hex" "$work/recordings/level$level.bin"
    else
        missing+=("$level")
    fi
done
[ "${#missing[@]}" -eq 0 ] || fail "levels without a solution: ${missing[*]}"

cd "$work"
link_demo_data "$src" . test.ini save.bin
cp "$src/game.ini" game.ini
printf '[main]\r\nGame_Playback=1\r\nGame_Log_On_Playback=1\r\nGame_Dump_Animations=1\r\n' > data/test.ini
save="save/VillageTime"
mkdir -p "$save"
printf '[Players]\r\namount=1\r\nplayer1=Anna\r\ncurrent=0\r\n' > "$save/profgame.ini"
printf '[Anna]\r\nmain_name=Anna\r\n' > "$save/profile.ini"

# The buttons that lead on, in the order the mouse visits them: statistics OK, the world map's
# Menu (right of where the level's Menu button ends), the main menu's Start, the world map's Play,
# the high scores' OK, the book's Close.
ok=512,671
places=("$ok" 200,728 150,254 892,728 512,564 512,726)
{
    echo "frame 0 activate 1"
    frame=4
    while [ "$frame" -lt 60000 ]; do
        for place in "${places[@]}"; do
            echo "frame $frame mousemove 0 $place"
            if [ "$place" = "$ok" ]; then
                echo "frame $((frame + 1)) lbuttondown 1 $place"
                echo "frame $((frame + 2)) lbuttonup 0 $place"
            else
                echo "frame $((frame + 1)) keydown 13 0x001C0001"
                echo "frame $((frame + 2)) keyup 13 0xC01C0001"
            fi
            frame=$((frame + 3))
        done
    done
} > input.txt

# The profile's value of KEY for Anna, empty when absent; from FILE when given. Read by the shell
# itself: the run asks for it every 50 ms while the game plays, and a pipe of three programs each
# time took a good part of a core from the game.
profile_value() {
    local file="${2:-$save/profile.ini}" key="Anna_$1=" line
    [ -f "$file" ] || return 0
    while IFS= read -r line || [ -n "$line" ]; do
        line="${line%$'\r'}"
        if [[ "$line" == "$key"* ]]; then
            echo "${line#"$key"}"
            return 0
        fi
    done < "$file" 2>/dev/null
}
# The profile as the last level's win left it: after level 30 the book's Close starts expert mode,
# which clears the progress, and the screens driven on then play its first levels again.
won="$work/won-profile.ini"
keep_won_profile() {
    local total_after
    total_after="$(profile_value "scores_level$((last_level + 1))")"
    if [ ! -f "$won" ] && [ -n "$total_after" ] && [ "$total_after" != 0 ] \
        && [ "$(profile_value expert)" != 1 ]; then
        cp "$save/profile.ini" "$won.part" 2>/dev/null && mv "$won.part" "$won"
    fi
}
# Whether the run has come as far as it should: the last level won (the full campaign: the book
# closed after the win, which starts expert mode). The profile is written at each win; the game log
# only at its end.
done_yet() {
    if [ "$last_level" -ge 30 ]; then
        [ "$(profile_value expert)" = 1 ]
    else
        [ "$(profile_value levelMax)" = "$((last_level + 1))" ]
    fi
}

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=1100 GAME_INPUT_SCRIPT="$work/input.txt" \
    GAME_PLAYBACK_DIR="$work/recordings" GAME_SAVE_ROOT="$work/save" XDG_RUNTIME_DIR="$work" \
    "$game" > "$out/game.out" 2>&1 &
game_pid=$!
deadline=$((SECONDS + 120 + 30 * last_level))
while kill -0 "$game_pid" 2>/dev/null && ! done_yet; do
    [ "$SECONDS" -lt "$deadline" ] || break
    keep_won_profile
    sleep 0.05
done
keep_won_profile
reached=0
# The screens after the last win (the world map, the main menu) come within a few seconds.
done_yet && reached=1 && sleep 3
# SIGTERM ends the game as a close of its window does.
kill -TERM "$game_pid" 2>/dev/null || true
status=0
wait "$game_pid" || status=$?
game_pid=""
cp log.txt gerr.log "$save/profile.ini" "$out/" 2>/dev/null || true
[ -f "$save/scores.ini" ] && cp "$save/scores.ini" "$out/"
if grep -q "Sanitizer\|runtime error" "$out/game.out"; then
    cat "$out/game.out"
    fail "sanitizer report"
fi
[ "$status" = 0 ] || [ "$status" = 143 ] || fail "the game exited with $status"
[ -f "$won" ] || fail "the profile never held level $last_level won"
[ "$reached" = 1 ] || fail "the run did not get past level $last_level: levelMax $(profile_value levelMax)"

log="$(tr -d '\r' < log.txt)"
# Each level was played once and won once: one level start and one all-tasks-completed each.
inits="$(grep -cx '\[Event\] 1' <<< "$log" || true)"
wins="$(grep -cx '\[Event\] 5' <<< "$log" || true)"
[ "$wins" -ge "$last_level" ] || fail "$wins levels won, not $last_level"
[ "$inits" -ge "$last_level" ] || fail "$inits levels started, not $last_level"

# The profile: each level's score (the running total after it), time and perfect mark as its
# solution recorded them from a new profile, where the total is the level's own score.
total=0
for ((level = 1; level <= last_level; level++)); do
    expected="$solutions/level$level.expected"
    score="$(sed -n "s/^Test_scores_level$((level + 1))=//p" "$expected")"
    total=$((total + score))
    for key in "scores_level$((level + 1))=$total" \
        "time_level$level=$(sed -n "s/^Test_time_level$level=//p" "$expected")" \
        "perfect_level$level=$(sed -n "s/^Test_perfect_level$level=//p" "$expected")"; do
        [ "$(profile_value "${key%%=*}" "$won")=" = "${key#*=}=" ] \
            || fail "level $level: Anna_${key%%=*} is $(profile_value "${key%%=*}" "$won"), the solution gives ${key#*=}"
    done
done

# The comics between the levels: 1 before level 1, 2 and 6 before level 2, 3 after level 10, 4
# after level 20, 5 after level 30; each once.
comics=(1 2 6)
[ "$last_level" -ge 10 ] && comics+=(3)
[ "$last_level" -ge 20 ] && comics+=(4)
[ "$last_level" -ge 30 ] && comics+=(5)
# Expert mode, which the book's Close starts after the win, begins with comic 1 again: the count
# ends with comic 5.
campaign_log="$(awk '{ print } /^\[Screen\] comics 5$/ { exit }' <<< "$log")"
for n in "${comics[@]}"; do
    count="$(grep -cx "\[Screen\] comics $n" <<< "$campaign_log" || true)"
    [ "$count" = 1 ] || fail "comics $n came $count times"
done
# The main menu's settlement follows the furthest level: the first map up to level 9, the second
# from 10, the third from 20.
maps=(0)
[ "$last_level" -ge 9 ] && maps+=(1)
[ "$last_level" -ge 19 ] && maps+=(2)
for n in "${maps[@]}"; do
    grep -qx "\[Screen\] main menu, menu map $n" <<< "$log" || fail "the main menu never showed menu map $n"
done

# The medals: the wood that levels 1 and 2 alone bring passes the wood counter's (achievement 2)
# bronze threshold of 10.
wood="$(profile_value achiv2)"
[ -n "$wood" ] && [ "$wood" -ge 10 ] || fail "the wood counter is ${wood:-missing}"

if [ "$last_level" -ge 30 ]; then
    # After the win: the high scores hold her total, and the book's Close started expert mode at
    # level 1 with the progress cleared.
    scores="$(iconv -f UTF-16 -t UTF-8 "$save/scores.ini" | tr -d '\r')"
    grep -qx "name=Anna" <<< "$scores" || fail "Anna is not in the high scores: $scores"
    grep -A2 -x "name=Anna" <<< "$scores" | grep -qx "value=$total" \
        || grep -B2 -x "name=Anna" <<< "$scores" | grep -qx "value=$total" \
        || fail "Anna's high score is not her total $total: $scores"
    # The screens driven on after that play expert mode's first levels again, so its progress is
    # only known to have started over.
    [ "$(profile_value expert)" = 1 ] || fail "Anna_expert=1 missing after the win"
    max="$(profile_value levelMax)"
    [ -n "$max" ] && [ "$max" -lt "$last_level" ] || fail "Anna_levelMax is ${max:-missing} after the win"
else
    echo "campaign stopped after level $last_level (CAMPAIGN_STOP_AFTER)"
fi
echo "e2e campaign: ok (levels 1 to $last_level, total $total)"
