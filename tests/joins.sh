#!/usr/bin/env bash
# Fails where a join between the layers is made outside app/: a call, in a layer below app/, of a
# function that installs an implementation into a seam (a free function declared in a layer's
# header as Set<Name>(c<Interface>* ...), or one of the install functions named below), an object
# that puts itself into a global seam, or an install run at static initialisation (a namespace-scope value initialised by a lambda called at
# once), or a global that the layer owning it sets being set by another file (the root window). A
# definition starts at the line's first column; every call inside a function is indented.
# Usage: joins.sh <source folder>
set -euo pipefail
cd "${1:?source folder}"
layers=(platform engine core effects gamedata map game interface menu)
# Installs that take no interface: they put a layer's own object into a seam, or fill the widget
# factory with a higher layer's widget kinds.
named="InstallPersonAccess RegisterResourceValueWidget RegisterGameLogoWidget RegisterMenuWidgets"
# Globals that only the file defining them sets: the root window is made and released by its layer.
owned="RootWindow"
mapfile -t headers < <(find "${layers[@]}" -name '*.h' | sort)
mapfile -t sources < <(find "${layers[@]}" \( -name '*.h' -o -name '*.cpp' \) | sort)
seams="$(grep -ho -E '^[A-Za-z_][A-Za-z0-9_:<>* ]* \*?(Set[A-Z][A-Za-z0-9_]*)\((const )?([A-Za-z_][A-Za-z0-9_]*::)*c[A-Z][A-Za-z0-9_]*\s*\*\s*[A-Za-z0-9_]*\)' \
    "${headers[@]}" | sed -E 's/.*(Set[A-Z][A-Za-z0-9_]*)\(.*/\1/' | sort -u)"
status=0
for name in $seams $named; do
    # A call: the name, a parenthesis, on an indented line (not the definition).
    if found="$(grep -n -E "^\s+.*\b${name}\(" "${sources[@]}")"; then
        echo "a join made outside app/ (${name}):"
        echo "$found"
        status=1
    fi
done
# An object that puts itself into a global seam, as a controller would while it exists.
if found="$(grep -n -E '^\s+([A-Za-z_][A-Za-z0-9_]*::)*[A-Z][A-Za-z0-9_]* = this;' "${sources[@]}")"; then
    echo "an object installing itself:"
    echo "$found"
    status=1
fi
if found="$(grep -n -E '^(static |const |constexpr |inline )*[A-Za-z_][A-Za-z0-9_:<>]* [A-Za-z_][A-Za-z0-9_]* = \[[^]]*\]\s*(\(\))?\s*\{' "${sources[@]}")"; then
    echo "an install at static initialisation:"
    echo "$found"
    status=1
fi
mapfile -t everywhere < <(find "${layers[@]}" app \( -name '*.h' -o -name '*.cpp' \) | sort)
for name in $owned; do
    # The definition: at the first column, a type and the name set to its first value.
    home="$(grep -l -E "^[A-Za-z_][A-Za-z0-9_:<>]*\s*\*?\s*${name} = " "${sources[@]}" | head -n 1 || true)"
    for file in "${everywhere[@]}"; do
        [ "$file" != "$home" ] || continue
        if found="$(grep -n -E "^\s+.*\b${name} = " "$file")"; then
            echo "${name} set outside ${home:-its own layer}:"
            sed "s|^|${file}:|" <<< "$found"
            status=1
        fi
    done
done
[ -n "$seams" ] || { echo "no seam found in the layers' headers"; status=1; }
exit "$status"
