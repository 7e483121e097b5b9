# Sourced by the scripts that run the game on the demo data.
#
# link_demo_data SRC DIR [NAME...]: links every entry of SRC/data into DIR/data except the named
# ones, so that a run reads the demo data and writes its own files (switches, level saves) in DIR
# instead of the source tree.
link_demo_data() {
    local src="$1" dir="$2"
    shift 2
    require_demo_data "$src" || return 1
    mkdir -p "$dir/data"
    link_entries_except "$src/data" "$dir/data" "$@"
}

# link_entries_except FROM TO NAME...: links each entry of the folder FROM into the folder TO but
# the named ones.
link_entries_except() {
    local from="$1" to="$2" entry name skip
    shift 2
    for entry in "$from"/*; do
        name="$(basename "$entry")"
        for skip in "$@"; do
            [ "$name" = "$skip" ] && continue 2
        done
        ln -sfn "$entry" "$to/$name"
    done
}

# require_demo_data SRC: fails, saying so, when the generated part of SRC/data is missing. A game
# started without it stops at its first missing file behind a message box.
require_demo_data() {
    local src="$1" file
    for file in data/.generated data/logo/studio.jpg data/maps/1/map.bin; do
        if [ ! -s "$src/$file" ]; then
            echo "the demo data is not generated ($src/$file is missing): build with GAME_DATA=ON first" >&2
            return 1
        fi
    done
}

# own_level_files SRC DIR LEVEL NAME...: after link_demo_data, gives DIR a level folder of its own
# for LEVEL, linked to the demo level's files except the named ones, which the caller writes (a
# test that needs a shorter clock or a simpler task list than the demo level has). The other levels
# stay linked.
own_level_files() {
    local src="$1" dir="$2" level="$3"
    shift 3
    local maps="$dir/data/maps"
    if [ -L "$maps" ]; then
        rm "$maps"
        mkdir -p "$maps"
        link_entries_except "$src/data/maps" "$maps"
    fi
    rm -f "$maps/$level"
    mkdir -p "$maps/$level"
    link_entries_except "$src/data/maps/$level" "$maps/$level" "$@"
}
