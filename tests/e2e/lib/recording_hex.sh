# Sourced by the scripts that keep the game's recordings ("data/save.bin") as text fixtures.

# The recording as text: the seed, then one 37-byte record a line.
to_hex() {
    local hex
    hex="$(od -An -v -tx1 "$1" | tr -d ' \n')"
    echo "${hex:0:8}"
    hex="${hex:8}"
    while [ -n "$hex" ]; do
        echo "${hex:0:74}"
        hex="${hex:74}"
    done
}

from_hex() {
    local hex i
    hex="$(tr -d ' \r\n' < "$1")"
    for ((i = 0; i < ${#hex}; i += 2)); do
        printf "\\x${hex:i:2}"
    done > "$2"
}
