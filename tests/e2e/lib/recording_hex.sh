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

# The recording's bytes from its text: every pair of hex digits becomes a \xHH escape of one
# printf (a loop over the text's pairs takes seconds on a level's recording).
from_hex() {
    local escaped
    escaped="$(tr -d ' \r\n' < "$1" | sed 's/../\\x&/g')"
    printf "$escaped" > "$2"
}
