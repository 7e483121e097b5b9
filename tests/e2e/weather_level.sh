#!/usr/bin/env bash
# Demo level 9 played live by scripted clicks to its win under weather: a rain spell darkens the
# screen and its storm strikes a bee garden with lightning, which the workers repair; a snow spell
# follows and its storm drops a meteor, birds cross, flies buzz over the meadow, the pond shimmers
# and the workers' loads rise as flying messages. The weather objects are made by their own
# classes (gerr.log names none of them), and a screenshot in the rain is darker than one before it.
# On the way the player meets the quest scenes of the harvest option, of the map (both halves) and
# of the key, each in its window, which holds the game until a click closes it.
set -euo pipefail
game="$1"
src="$2"
build="$3"
source "$src/scripts/demo_data.sh"
pngstat="$build/tools/pngstat"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$src/tests/e2e/lib/play_level.sh"
dir="$work/level9"
mkdir -p "$dir"
{
    cat "$src/tests/fixtures/weather/level9.input"
    echo "frame 6 screenshot $dir/clear.png"
    echo "frame 120 screenshot $dir/rain.png"
    # While each quest window is up (the fixture says when they open), and once they are all shut.
    printf 'frame 35 screenshot %s/pick.png\nframe 165 screenshot %s/map1.png\n' "$dir" "$dir"
    printf 'frame 205 screenshot %s/map2.png\nframe 230 screenshot %s/key.png\n' "$dir" "$dir"
    echo "frame 270 screenshot $dir/shut.png"
} > "$work/input.txt"
if ! play_level "$dir" 9 "$work/input.txt" 360; then
    echo "e2e weather level: failed"
    exit 1
fi
check_won "$dir" 9
log="$level_log"
events="$level_events"
# Rain started (35), lightning struck (39) and hit (40), which broke the bee garden (20); the
# workers repaired it (13); snow started (37), a meteor fell (41) and hit (42), in that order. The
# snow's first pause outlasts the rain storm's strike, since the snow's first stop (38) ends it.
check_events_in_order 9 35 39 40 20 13 37 41 42
messages="$(grep -c '^ObjectCreated\. .* type:fx subtype:flyingMessage$' <<< "$log" || true)"
[ "$messages" -ge 3 ] || fail "only $messages flying messages rose"
check_kinds_built "$dir" 9 Fx cRain cSnow cThunder cMeteor cBirds cFlies cCaustic cFlyingMessage
grep -q "Not built: The \(thunder bolt\|meteor\|flying message\)" "$dir/gerr.log" 2>/dev/null \
    && fail "gerr.log says a strike or the flying message is not built"

# The same open ground above the meadow before the rain and under it: the darkening overlay takes
# more than a tenth of its brightness.
for picture in clear rain; do
    [ -f "$dir/$picture.png" ] || fail "no $picture screenshot was written"
done
if [ -f "$dir/clear.png" ] && [ -f "$dir/rain.png" ]; then
    read -r _ _ _ clear _ < <("$pngstat" "$dir/clear.png" 640 40 120 60)
    read -r _ _ _ rain _ < <("$pngstat" "$dir/rain.png" 640 40 120 60)
    awk -v c="$clear" -v r="$rain" 'BEGIN { exit !(r < c * 0.9) }' \
        || fail "the rain did not darken the ground (brightness $clear before, $rain in the rain)"
fi

# The harvest option, the two map halves and the key each opened their quest.
quests="$(grep -cx '\[Event\] 9' <<< "$events" || true)"
[ "$quests" = 4 ] || fail "$quests quest windows opened, not 4"
shots=1
for picture in pick map1 map2 key shut; do
    [ -f "$dir/$picture.png" ] || { fail "no $picture screenshot was written"; shots=0; }
done
if [ "$shots" = 1 ]; then
    # The window's left frame edge: the map and key scenes share the first frame style, the harvest
    # option has the third, and the rainy ground shows there once the windows are shut.
    for picture in map2 key; do
        same=$("$pngstat" "$dir/map1.png" "$dir/$picture.png" 205 200 6 360)
        [ "$same" = 0 ] || fail "the $picture scene has not the map scene's frame ($same pixels differ)"
    done
    for picture in pick shut; do
        other=$("$pngstat" "$dir/map1.png" "$dir/$picture.png" 205 200 6 360)
        [ "$other" -gt 500 ] || fail "the $picture picture shows the map scene's frame"
    done
    # Inside the frame: the light dialog back while a window is up, the darkened ground after.
    for picture in pick map1 map2 key; do
        read -r _ _ _ light _ < <("$pngstat" "$dir/$picture.png" 250 210 540 360)
        [ "$light" -gt 150 ] || fail "no quest window in the $picture picture (brightness $light)"
    done
    read -r _ _ _ ground _ < <("$pngstat" "$dir/shut.png" 250 210 540 360)
    [ "$ground" -lt 120 ] || fail "a quest window is still up after the last one was closed"
    # Each scene its own: the first map half, the joined map and the keys.
    for pair in "map1 map2" "map1 key" "map2 key"; do
        read -r a b <<< "$pair"
        differ=$("$pngstat" "$dir/$a.png" "$dir/$b.png" 250 210 540 360)
        [ "$differ" -gt 10000 ] || fail "the $a and $b scenes look alike ($differ pixels differ)"
    done
fi

if [ "$failures" != 0 ]; then
    tail -20 "$dir/gerr.log" 2>/dev/null || true
    echo "e2e weather level: failed"
    exit 1
fi
echo "e2e weather level: ok"
