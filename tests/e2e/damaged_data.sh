#!/usr/bin/env bash
# The headless game on damaged copies of the demo data, one damage a run: counts at int32's limits,
# negative bounds, NaN, infinite and random floats, text files beyond any ini's size, a swollen
# profile.ini, a boat's areas at int32's limits, missing or damaged storm-strike and icons files,
# empty, lengthened and bit-flipped map.bin files. Each run must reach its level (or its menu), run
# to its last frame, end on close with status 0 and no sanitizer report, and gerr.log must name the
# damaged file (a map object's record by its file and the object). The runs count frames of a
# fixed clock step, so they see the same game time on any machine. An optional fourth argument
# K/N runs the K-th of N shares of the table (rows K, K+N, ...), so the shares go side by side.
set -euo pipefail
game="$1"
src="$2"
build="$3"
shard="${4:-1/1}"
shard_index="${shard%/*}"
shard_count="${shard#*/}"
source "$src/scripts/demo_data.sh"
maptool="$build/tools/maptool"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# own DIR PATH: turns the linked demo file PATH (relative to DIR) into a copy the run may change,
# replacing each linked folder on the way by a real one of links.
own() {
    local dir="$1" path="$2" part="" name
    IFS=/ read -r -a parts <<< "$path"
    for name in "${parts[@]}"; do
        part="${part:+$part/}$name"
        if [ -L "$dir/$part" ]; then
            local target
            target="$(readlink "$dir/$part")"
            rm "$dir/$part"
            if [ -d "$target" ]; then
                mkdir "$dir/$part"
                for entry in "$target"/*; do
                    ln -s "$entry" "$dir/$part/$(basename "$entry")"
                done
            else
                cp "$target" "$dir/$part"
            fi
        fi
    done
}

# set_key FILE KEY VALUE: every line "KEY=..." of the ini FILE gets VALUE.
set_key() {
    sed -i -E "s/^($2)=[^\r]*/\1=$3/" "$1"
}

# set_in FILE SECTION KEY VALUE: the key of that one section gets VALUE (added when it has none).
set_in() {
    python3 - "$@" <<'PY'
import sys
path, section, key, value = sys.argv[1:5]
text = open(path, newline='').read()
eol = '\r\n' if '\r\n' in text else '\n'
lines = text.split(eol)
start = lines.index('[' + section + ']')
end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith('[')), len(lines))
for i in range(start + 1, end):
    if lines[i].startswith(key + '='):
        lines[i] = key + '=' + value
        break
else:
    lines.insert(start + 1, key + '=' + value)
open(path, 'w', newline='').write(eol.join(lines))
PY
}

# A map.ini damaged by the caller, built into the run's map.bin as the build does it.
build_map() {
    local dir="$1" level="$2"
    own "$dir" "data/maps/$level/map.bin"
    (cd "$dir" && "$maptool" build "data/maps/$level/map.ini" "data/maps/$level/map.bin" > /dev/null 2>&1) || true
}

# NaN in the lifetime and the speeds of a particle file.
nan_particles() {
    python3 - "$1" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
for offset in (8, 12, 32, 36, 64):
    struct.pack_into('<I', data, offset, 0x7FC00000)
open(path, 'wb').write(data)
PY
}

# +inf in the lifetime, a speed and the size of a particle file.
inf_particles() {
    python3 - "$1" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
for offset, word in ((8, 0x7F800000), (32, 0xFF800000), (64, 0x7F800000)):
    struct.pack_into('<I', data, offset, word)
open(path, 'wb').write(data)
PY
}

# A particle file's bytes replaced by random ones (the same on every run), its size kept.
random_particles() {
    python3 - "$1" <<'PY'
import random, sys
path = sys.argv[1]
size = len(open(path, 'rb').read())
open(path, 'wb').write(random.Random(path.split('/')[-1]).randbytes(size))
PY
}

damage() {
    local case="$1" dir="$2"
    case "$case" in
    balance_workers)
        own "$dir" data/maps/1/balance.ini
        set_key "$dir/data/maps/1/balance.ini" Worker 2147483647 ;;
    effects_counts)
        own "$dir" data/fx/effects.ini
        set_key "$dir/data/fx/effects.ini" 'fxCount|effectsCount|rocketsCount|pointsCount|multiplier' 2147483647 ;;
    particle_nan)
        for file in totem_flame totem_flare totem_embers gate_sparks building_created; do
            own "$dir" "data/fx/$file.psi"
            nan_particles "$dir/data/fx/$file.psi"
        done ;;
    weather_counts)
        own "$dir" data/maps/9/map.ini
        set_key "$dir/data/maps/9/map.ini" 'amount|maxRate|period|startPeriodMin|startPeriodMax' 2147483647
        set_key "$dir/data/maps/9/map.ini" 'boundXS|boundYS' -2147483647
        build_map "$dir" 9 ;;
    huge_ini)
        own "$dir" data/interface/main.ini
        head -c $((17 * 1024 * 1024)) /dev/zero | tr '\0' 'a' >> "$dir/data/interface/main.ini" ;;
    boat_areas)
        own "$dir" data/maps/8/map.ini
        set_key "$dir/data/maps/8/map.ini" 'Leftx|Righty|Leftxs|Leftdx' 2147483647
        set_key "$dir/data/maps/8/map.ini" 'Rightxs|Lefty|Rightdy' -2147483648 ;;
    fx_ini_empty)
        own "$dir" data/fx/fx.ini
        : > "$dir/data/fx/fx.ini" ;;
    icons_missing)
        own "$dir" data/buildings/icons.ini
        rm "$dir/data/buildings/icons.ini" ;;
    birds_amount)
        own "$dir" data/maps/9/map.ini
        set_in "$dir/data/maps/9/map.ini" Birds amount 2147483647 ;;
    flies_amount)
        own "$dir" data/maps/9/map.ini
        set_in "$dir/data/maps/9/map.ini" MeadowFlies amount 2147483647 ;;
    flies_bounds)
        own "$dir" data/maps/9/map.ini
        set_in "$dir/data/maps/9/map.ini" MeadowFlies boundXS -40
        set_in "$dir/data/maps/9/map.ini" MeadowFlies boundYS -2147483648 ;;
    rain_rate)
        own "$dir" data/maps/9/map.ini
        set_in "$dir/data/maps/9/map.ini" Rain maxRate 2147483647 ;;
    snow_periods)
        own "$dir" data/maps/9/map.ini
        set_in "$dir/data/maps/9/map.ini" Snow period 2147483647
        set_in "$dir/data/maps/9/map.ini" Snow startPeriodMin -2147483648
        set_in "$dir/data/maps/9/map.ini" Snow startPeriodMax 2147483647 ;;
    caustic_values)
        own "$dir" data/maps/9/map.ini
        set_in "$dir/data/maps/9/map.ini" PondCaustic causticPeriod -2147483648
        set_in "$dir/data/maps/9/map.ini" PondCaustic causticDir nan
        set_in "$dir/data/maps/9/map.ini" PondCaustic xScalePeriod 2147483647
        set_in "$dir/data/maps/9/map.ini" PondCaustic xScaleAmplitude 3e38 ;;
    flock_area)
        own "$dir" data/maps/6/map.ini
        set_in "$dir/data/maps/6/map.ini" Rabbits areaX 2147483647
        set_in "$dir/data/maps/6/map.ini" Rabbits areaY 32770 ;;
    walk_distance)
        own "$dir" data/maps/13/map.ini
        set_in "$dir/data/maps/13/map.ini" Rabbit1 arealXS 2147483647
        set_in "$dir/data/maps/13/map.ini" Rabbit1 arealYS 64000000 ;;
    particle_inf)
        for file in totem_flame totem_flare totem_embers gate_sparks building_created; do
            own "$dir" "data/fx/$file.psi"
            inf_particles "$dir/data/fx/$file.psi"
        done ;;
    particle_random)
        for file in totem_flame totem_flare totem_embers gate_sparks building_created; do
            own "$dir" "data/fx/$file.psi"
            random_particles "$dir/data/fx/$file.psi"
        done ;;
    fx_ini_missing)
        own "$dir" data/fx/fx.ini
        rm "$dir/data/fx/fx.ini" ;;
    icons_damaged)
        own "$dir" data/buildings/icons.ini
        head -c 200 "$dir/data/buildings/icons.ini" > "$dir/icons.ini"
        mv "$dir/icons.ini" "$dir/data/buildings/icons.ini" ;;
    huge_balance)
        own "$dir" data/maps/1/balance.ini
        head -c $((17 * 1024 * 1024)) /dev/zero | tr '\0' '1' >> "$dir/data/maps/1/balance.ini" ;;
    huge_profile)
        # A listed player whose record sits in front of 20 MB of other lines.
        mkdir -p "$dir/save/VillageTime"
        printf '[Players]\r\ncurrent=0\r\nplayer1=Test\r\namount=1\r\n' > "$dir/save/VillageTime/profgame.ini"
        {
            printf '[Test]\r\nTest_levelMax=3\r\n'
            head -c $((20 * 1024 * 1024)) /dev/zero | tr '\0' 'x' | fold -w 80 | sed 's/^/Test_junk=/'
        } > "$dir/save/VillageTime/profile.ini" ;;
    task_empty)
        own "$dir" data/maps/1/task.ini
        : > "$dir/data/maps/1/task.ini" ;;
    task_random)
        own "$dir" data/maps/1/task.ini
        python3 -c 'import random,sys; open(sys.argv[1],"wb").write(random.Random(7).randbytes(600))' \
            "$dir/data/maps/1/task.ini" ;;
    balance_empty)
        own "$dir" data/maps/1/balance.ini
        : > "$dir/data/maps/1/balance.ini" ;;
    balance_nan)
        own "$dir" data/maps/1/balance.ini
        set_key "$dir/data/maps/1/balance.ini" 'tLevelTime|tBonusTime' nan ;;
    animations_cut)
        own "$dir" data/animations.xml
        head -c "$(($(stat -L -c %s "$dir/data/animations.xml") / 2))" "$dir/data/animations.xml" > "$dir/half.xml"
        mv "$dir/half.xml" "$dir/data/animations.xml" ;;
    animations_empty)
        own "$dir" data/animations.xml
        : > "$dir/data/animations.xml" ;;
    map_bin_empty)
        own "$dir" data/maps/1/map.bin
        : > "$dir/data/maps/1/map.bin" ;;
    map_bin_tail)
        own "$dir" data/maps/1/map.bin
        head -c 4096 /dev/zero >> "$dir/data/maps/1/map.bin" ;;
    map_bin_flip)
        # One bit flipped in the path grid (the file's last 96620 bytes, 4 bytes a cell): a flag
        # bit no cell ever carries.
        own "$dir" data/maps/1/map.bin
        python3 - "$dir/data/maps/1/map.bin" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[len(data) - 96620 + 4 * 100] ^= 0x40
open(path, 'wb').write(data)
PY
        ;;
    esac
}

# case | level | the file gerr.log must name | test switches beyond the level's
cases="
balance_workers|1|balance.ini: [Resources] Worker = 2147483647|
effects_counts|1|effects.ini: [|
particle_nan|4|.psi: lifetime = nan|
weather_counts|9|map object|
huge_ini|1|main.ini: |
boat_areas|8|map.ini: map object \"Boat\"|Game_No_Binary_Load=1
fx_ini_empty|9|fx.ini: section \"Thunder\"|Game_Thunder=1
icons_missing|1|buildings/icons.ini is missing|
birds_amount|9|map.ini: map object \"Birds\": amount|Game_No_Binary_Load=1
flies_amount|9|map.ini: map object \"MeadowFlies\": amount|Game_No_Binary_Load=1
flies_bounds|9|map.ini: map object \"MeadowFlies\": boundYS|Game_No_Binary_Load=1
rain_rate|9|map.ini: map object \"Rain\": maxRate|Game_No_Binary_Load=1
snow_periods|9|map.ini: map object \"Snow\": startPeriodMin|Game_No_Binary_Load=1
caustic_values|9|map.ini: [PondCaustic] causticDir|Game_No_Binary_Load=1
flock_area|6|map.ini: map object \"Rabbits\": areaX|Game_No_Binary_Load=1
walk_distance|13|map.ini: map object \"Rabbit1\": arealXS|Game_No_Binary_Load=1
particle_inf|4|.psi: lifetime|
particle_random|4|.psi: emission|
fx_ini_missing|9|fx.ini: section \"Thunder\"|Game_Thunder=1
icons_damaged|1|buildings/icons.ini: list|
huge_balance|1|balance.ini: |
huge_profile|1|profile.ini: |
task_empty|1|task.ini holds no task: the level cannot be won|
task_random|1|task.ini holds no task: the level cannot be won|
balance_empty|1|balance.ini: [Main] gives neither tBonusTime nor tLevelTime|
balance_nan|1|balance.ini: [Main] tLevelTime = \"nan\" is no number|
animations_cut|1|animations.xml: |
animations_empty|1|animations.xml is empty|
shutdown_5|||
shutdown_20|||
shutdown_80|||
map_bin_empty|1|map.bin is empty|
map_bin_tail|1|map.bin: 4096 bytes follow the grids|
map_bin_flip|1|map.bin: 1 path grid cells|
"

# shutdown_case FRAME: a saved player, and the window closed at that frame of the start-up, while
# the application's loading screen runs: the player list and the player's record stay as saved.
shutdown_case() {
    local frame="$1" failures=0
    local dir="$work/shutdown_$frame" status=0 save
    save="$dir/save/VillageTime"
    mkdir -p "$save"
    link_demo_data "$src" "$dir" test.ini save.bin
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\n' > "$dir/data/test.ini"
    printf '[Players]\r\namount=1\r\ncurrent=0\r\nplayer1=Test\r\n' > "$save/profgame.ini"
    printf '[Test]\r\nTest_level=3\r\nTest_levelMax=3\r\n' > "$save/profile.ini"
    printf 'frame %d close\n' "$frame" > "$dir/input.txt"
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=25 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" timeout 200 "$game" > "$dir/game.out" 2>&1
    ) || status=$?
    if [ "$status" != 0 ]; then
        fail "shutdown at frame $frame: the game exited with $status"
        tail -20 "$dir/game.out"
        return 1
    fi
    local list
    list="$(tr -d '\r' < "$save/profgame.ini")"
    for line in amount=1 current=0 player1=Test; do
        grep -qx "$line" <<< "$list" || fail "shutdown at frame $frame: profgame.ini lost $line: $list"
    done
    tr -d '\r' < "$save/profile.ini" | grep -qx 'Test_levelMax=3' \
        || fail "shutdown at frame $frame: the player's record was lost"
    [ "$failures" = 0 ]
}

# run_case CASE LEVEL NAMED SWITCHES: one damaged run in its own folder; prints what failed and
# fails when anything did.
run_case() {
    local case="$1" level="$2" named="$3" switches="$4" failures=0
    if [[ "$case" == shutdown_* ]]; then
        shutdown_case "${case#shutdown_}"
        return
    fi
    local dir="$work/$case" status=0 log profile
    mkdir -p "$dir"
    link_demo_data "$src" "$dir" test.ini save.bin
    cp "$src/game.ini" "$dir/game.ini"
    printf '[main]\r\nGame_No_Menu=1\r\nGame_Log_On_Playback=1\r\nGame_Dump_Animations=1\r\nGame_Test_Level=%d\r\n' "$level" > "$dir/data/test.ini"
    if [ -n "$switches" ]; then
        printf '%s\r\n' "$switches" >> "$dir/data/test.ini"
    fi
    damage "$case" "$dir"
    # Some 60 frames of 100 ms: six seconds of game time past the start-up. The picture of the last
    # frame shows that the game ran them all rather than leaving early.
    printf 'frame 89 screenshot %s\nframe 90 close\n' "$dir/last.png" > "$dir/input.txt"
    (
        cd "$dir"
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_CLOCK_STEP=100 GAME_INPUT_SCRIPT="$dir/input.txt" \
            GAME_SAVE_ROOT="$dir/save" XDG_RUNTIME_DIR="$dir" timeout 200 "$game" > "$dir/game.out" 2>&1
    ) || status=$?
    if [ "$status" != 0 ]; then
        fail "$case: the game exited with $status"
        tail -20 "$dir/game.out"
        return 1
    fi
    if grep -q "Sanitizer\|runtime error" "$dir/game.out"; then
        fail "$case: sanitizer report"
        grep -m5 "runtime error\|Sanitizer" "$dir/game.out"
    fi
    log="$(tr -d '\r' < "$dir/log.txt" 2>/dev/null || true)"
    grep -qx '\[Event\] 1' <<< "$log" || fail "$case: level $level was never shown"
    [ -s "$dir/last.png" ] || fail "$case: the game left before its last frame"
    grep -qF "$named" "$dir/gerr.log" 2>/dev/null || fail "$case: gerr.log does not name $named"
    if [ "$case" = huge_profile ]; then
        profile="$dir/save/VillageTime/profile.ini"
        [ "$(stat -c %s "$profile")" -lt 1048576 ] || fail "$case: profile.ini was not cut down"
        tr -d '\0' < "$profile" | grep -q '^Test_levelMax=3' || fail "$case: the player's record was lost"
    fi
    [ "$failures" = 0 ]
}

# Two runs at a time when the whole table runs here, one at a time in a share, whose neighbours
# already fill the cores (each game has its folder, its save root and its instance lock); their
# reports in the table's order.
at_once=$((shard_count == 1 ? 2 : 1))
rows=()
row=0
while IFS='|' read -r case level named switches; do
    if [ -n "$case" ]; then
        if [ $((row % shard_count + 1)) = "$shard_index" ]; then
            rows+=("$case|$level|$named|$switches")
        fi
        row=$((row + 1))
    fi
done <<< "$cases"
if [ "${#rows[@]}" = 0 ]; then
    echo "e2e damaged data: share $shard holds no run"
    exit 1
fi
pids=()
# wait_for I: the I-th run's end, its failure counted once.
wait_for() {
    wait "${pids[$1]}" || failures=$((failures + 1))
}
for i in "${!rows[@]}"; do
    if [ "$i" -ge "$at_once" ]; then
        wait_for $((i - at_once))
    fi
    IFS='|' read -r case level named switches <<< "${rows[$i]}"
    run_case "$case" "$level" "$named" "$switches" > "$work/$case.report" 2>&1 &
    pids+=("$!")
done
for ((i = ${#rows[@]} > at_once ? ${#rows[@]} - at_once : 0; i < ${#rows[@]}; i++)); do
    wait_for "$i"
done
for row in "${rows[@]}"; do
    cat "$work/${row%%|*}.report"
done

if [ "$failures" != 0 ]; then
    echo "e2e damaged data ($shard): $failures runs failed"
    exit 1
fi
echo "e2e damaged data ($shard): ${#rows[@]} runs ok"
