# Sourced by the end-to-end scripts that drive the real binary's screens under Xvfb. Needs game, src
# and build set; sources what it uses itself.
source "$src/scripts/demo_data.sh"
source "$src/tests/support/xvfb.sh"
pngstat="$build/tools/pngstat"
# SDL's X11 driver loads D-Bus, which keeps blocks to the process's end (see platform_window.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# begin_screen_run OUT CLOCK_STEP SWITCHES [NAME...]: screenshots go to build/OUT (kept after the
# run), the game runs in a temporary folder (the current one from here on) on the demo data but
# for the named entries, with the switches file "data/test.ini" holding SWITCHES (lines without
# their line ends), frames of CLOCK_STEP ms and Xvfb's window.
begin_screen_run() {
    local step="$2" switches="$3"
    out="$build/$1"
    shift 3
    rm -rf "$out"
    mkdir -p "$out"
    work="$(mktemp -d)"
    xvfb=""
    trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
    cd "$work"
    link_demo_data "$src" . "$@"
    cp "$src/game.ini" game.ini
    {
        printf '[main]\r\n'
        local line
        while IFS= read -r line; do
            [ -n "$line" ] && printf '%s\r\n' "$line"
        done <<< "$switches"
    } > data/test.ini
    export GAME_SAVE_ROOT="$work/save"
    export XDG_RUNTIME_DIR="$work"
    export GAME_CLOCK_STEP="$step"
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    export SDL_RENDER_DRIVER=software
    start_xvfb "$work"
}

fail() {
    echo "$1"
    echo "screenshots in $out"
    cat gerr.log 2>/dev/null || true
    exit 1
}

# run_game NAME SECONDS: runs the game on the input script $work/NAME.txt; its output and gerr.log
# are kept in the screenshots' folder. An unclean exit or a sanitizer report fails the test.
run_game() {
    local name="$1" seconds="$2"
    export GAME_INPUT_SCRIPT="$work/$name.txt"
    local status=0
    timeout "$seconds" "$game" > "$out/$name.out" 2>&1 || status=$?
    cp gerr.log "$out/$name-gerr.log" 2>/dev/null || true
    if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" "$out/$name.out"; then
        cat "$out/$name.out"
        fail "$name: the game exited with $status"
    fi
}

# colours NAME: the number of colours of screenshot NAME.png, which must be 1024x768.
colours() {
    [ -f "$out/$1.png" ] || fail "no screenshot $1.png"
    read -r width height count < <("$pngstat" "$out/$1.png")
    [ "$width" = 1024 ] && [ "$height" = 768 ] || fail "$1.png is ${width}x${height}"
    echo "$count"
}

# differing A B X Y W H: pixels that differ between two screenshots in the rectangle.
differing() {
    "$pngstat" "$out/$1.png" "$out/$2.png" "$3" "$4" "$5" "$6"
}

# pixel NAME X Y: the pixel's red, green and blue.
pixel() {
    "$pngstat" "$out/$1.png" "$2" "$3"
}

# crown NAME X Y STATE: the crown of a world-map totem, 56 pixels above its foot and 10 left of its
# middle (beside the star): gold when won in the bonus time, dark green when won, pale when it is
# the newest open level; a closed level shows the lighter green ground.
crown() {
    local r g b
    read -r r g b < <(pixel "$1" "$2" "$3")
    case "$4" in
        perfect) [ "$r" -gt 180 ] && [ "$g" -gt 140 ] && [ "$b" -lt 110 ] ;;
        won) [ "$g" -gt $((r + 40)) ] && [ "$r" -lt 90 ] ;;
        open) [ "$r" -gt 180 ] && [ "$g" -gt 180 ] && [ "$b" -gt 160 ] ;;
        hidden) [ "$r" -gt 95 ] && [ "$r" -lt 180 ] && [ "$g" -gt 140 ] && [ "$b" -lt 120 ] ;;
    esac || fail "$1.png: the totem at $2,$3 is not $4: $r $g $b"
}
