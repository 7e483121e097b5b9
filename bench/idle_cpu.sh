#!/usr/bin/env bash
# How much processor the release game takes while the player looks at a still screen: the game runs
# under Xvfb (with openbox as its window manager when it is installed) on the demo data from an
# empty save folder, passes the logo, types a new player's name and rests 10 s at the main menu, then
# plays: "Play", the first comic closed, the level's task pad clicked away, its clock started and
# its first tip closed, and 10 s in demo level 1 with its clock running. For each of the two it
# prints the cores used (the process's user and system time, /proc/<pid>/stat, over the wall time)
# and the frame rate the game shows with the "Game_Show_Fps" switch, read from a screenshot of that
# moment.
# Goals: at most 0.3 cores at the menu, at most 0.5 in the level, at least 55 frames a second in both.
#
# Usage: bench/idle_cpu.sh [game binary] [source folder]   (defaults: build/release/game, this tree)
# Runs for about a minute; a bench, not a test: the figures depend on the machine and its load.
set -euo pipefail
src="$(cd "${2:-$(dirname "$0")/..}" && pwd)"
game="$(realpath "${1:-$src/build/release/game}")"
build="$(dirname "$game")"
pngstat="$build/tools/pngstat"
source "$src/scripts/demo_data.sh"
source "$src/tests/support/xvfb.sh"
for tool in "$game" "$pngstat"; do
    [ -x "$tool" ] || { echo "idle_cpu: $tool is not built (cmake --build --preset release)" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb=""
wm=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
link_demo_data "$src" . test.ini save.bin
cp "$src/game.ini" game.ini
printf '[main]\r\nGame_Show_Fps=1\r\n' > data/test.ini

# The phases on the game's clock (milliseconds since its start): each measured window is followed
# by the screenshot whose frame-rate box is read, taken while the screen is still at rest (the rate
# shown is that of the last 101 frames).
menu_from=12000 menu_to=22000 level_from=38000 level_to=48000
cat > input.txt <<SCRIPT
time 0 activate 1
time 500 mousemove 0 512,600
time 2000 keydown 0x20 0x00390001
time 2050 keyup 0x20 0xC0390001
time 9000 char 0x41 0
time 9100 char 0x6E 0
time 9200 char 0x6E 0
time 9300 char 0x61 0
time 9500 keydown 13 0x001C0001
time 9550 keyup 13 0xC01C0001
time 10000 mousemove 0 512,600
time $((menu_to + 200)) screenshot $work/menu.png
time $((menu_to + 1000)) mousemove 0 150,254
time $((menu_to + 1050)) lbuttondown 1 150,254
time $((menu_to + 1100)) lbuttonup 0 150,254
time $((menu_to + 3500)) lbuttondown 1 500,500
time $((menu_to + 3550)) lbuttonup 0 500,500
time $((menu_to + 4500)) lbuttondown 1 500,500
time $((menu_to + 4550)) lbuttonup 0 500,500
time $((menu_to + 5000)) mousemove 0 512,600
time $((menu_to + 7000)) lbuttondown 1 512,752
time $((menu_to + 7050)) lbuttonup 0 512,752
time $((menu_to + 9000)) lbuttondown 1 512,375
time $((menu_to + 9050)) lbuttonup 0 512,375
time $((menu_to + 10000)) lbuttondown 1 291,212
time $((menu_to + 10050)) lbuttonup 0 291,212
time $((menu_to + 11000)) mousemove 0 700,500
time $((level_to + 200)) screenshot $work/level.png
time $((level_to + 1000)) close
SCRIPT

start_xvfb "$work"
if command -v openbox > /dev/null; then
    openbox > "$work/openbox.log" 2>&1 &
    wm=$!
    sleep 1
fi

export GAME_SAVE_ROOT="$work/save" XDG_RUNTIME_DIR="$work" GAME_INPUT_SCRIPT="$work/input.txt"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER GAME_CLOCK_STEP
start_ns="$(date +%s%N)"
"$game" > game.out 2>&1 &
pid=$!
ticks_per_second="$(getconf CLK_TCK)"

# The process's user plus system time in clock ticks (fields 14 and 15 of its stat line, counted
# after the command name, which may hold spaces).
cpu_ticks() {
    local stat
    stat="$(cat "/proc/$pid/stat")"
    stat="${stat##*) }"
    read -r -a fields <<< "$stat"
    echo $((fields[11] + fields[12]))
}
now_ms() { echo $((($(date +%s%N) - start_ns) / 1000000)); }
wait_until() {
    while [ "$(now_ms)" -lt "$1" ]; do
        kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: the game ended early"; cat game.out; exit 1; }
        sleep 0.05
    done
}
# measure FROM TO: prints the cores used between the two moments and the thread count at the end.
measure() {
    wait_until "$1"
    local ticks0 t0 ticks1 t1
    ticks0="$(cpu_ticks)" t0="$(now_ms)"
    wait_until "$2"
    ticks1="$(cpu_ticks)" t1="$(now_ms)"
    local threads
    threads="$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")"
    awk -v ticks=$((ticks1 - ticks0)) -v hz="$ticks_per_second" -v ms=$((t1 - t0)) -v threads="$threads" \
        'BEGIN { printf "%.2f cores over %.1f s, %d threads", ticks / hz / (ms / 1000), ms / 1000, threads }'
}
# fps NAME: the rate shown in the screenshot's frame-rate box.
fps() {
    local shot="$work/$1.png"
    for _ in $(seq 1 100); do
        [ -s "$shot" ] && break
        sleep 0.1
    done
    [ -s "$shot" ] || { echo "?"; return; }
    # The game may still be writing it: read it once its size holds.
    local size=-1
    while [ "$(stat -c %s "$shot")" != "$size" ]; do
        size="$(stat -c %s "$shot")"
        sleep 0.3
    done
    { "$pngstat" "$shot" text 45 10 10 || true; } | sed -n 's/^fps=\([0-9]*\)$/\1/p'
}
# verdict VALUE GOAL at-most|at-least
verdict() {
    awk -v v="$1" -v g="$2" -v how="$3" 'BEGIN {
        if (v == "" || v == "?") { print "unread"; exit }
        ok = how == "at-most" ? v + 0 <= g + 0 : v + 0 >= g + 0
        print ok ? "met" : "MISSED"
    }'
}

menu="$(measure "$menu_from" "$menu_to")"
menu_fps="$(fps menu)"
level="$(measure "$level_from" "$level_to")"
level_fps="$(fps level)"
wait "$pid" || true
pid=""

menu_cores="${menu%% *}"
level_cores="${level%% *}"
echo "idle_cpu on $(nproc) cores, $(uname -r); the game: $game"
printf 'main menu: %s (goal at most 0.3: %s); %s frames a second (goal at least 55: %s)\n' \
    "$menu" "$(verdict "$menu_cores" 0.3 at-most)" "${menu_fps:-?}" "$(verdict "$menu_fps" 55 at-least)"
printf 'level 1:   %s (goal at most 0.5: %s); %s frames a second (goal at least 55: %s)\n' \
    "$level" "$(verdict "$level_cores" 0.5 at-most)" "${level_fps:-?}" "$(verdict "$level_fps" 55 at-least)"
if [ -n "${IDLE_CPU_KEEP:-}" ]; then
    mkdir -p "$IDLE_CPU_KEEP"
    cp "$work/menu.png" "$work/level.png" "$work/game.out" "$work/gerr.log" "$IDLE_CPU_KEEP/" 2>/dev/null || true
    echo "screenshots in $IDLE_CPU_KEEP"
fi
