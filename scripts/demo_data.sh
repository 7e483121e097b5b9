# Sourced by the scripts that run the game on the demo data.
#
# link_demo_data SRC DIR [NAME...]: links every entry of SRC/data into DIR/data except the named
# ones, so that a run reads the demo data and writes its own files (switches, level saves) in DIR
# instead of the source tree.
link_demo_data() {
    local src="$1" dir="$2"
    shift 2
    mkdir -p "$dir/data"
    local entry name skip
    for entry in "$src"/data/*; do
        name="$(basename "$entry")"
        for skip in "$@"; do
            [ "$name" = "$skip" ] && continue 2
        done
        ln -sfn "$entry" "$dir/data/$name"
    done
}
