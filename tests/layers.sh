#!/usr/bin/env bash
# Fails on an include from a lower top folder into a higher one. The libraries link one way
# (CMakeLists.txt); this also catches a header-only include that the linker cannot see.
# Usage: layers.sh <source folder>
set -euo pipefail
src="${1:?source folder}"
cd "$src"
layers="platform engine core effects gamedata map game interface menu app"
dirs=()
for layer in $layers; do
    [ -d "$layer" ] && dirs+=("$layer")
done
[ "${#dirs[@]}" -gt 0 ] || exit 0
grep -rn --include='*.h' --include='*.cpp' --include='*.c' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' \
    "${dirs[@]}" | awk -v layers="$layers" '
    BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
    {
        file = $0; sub(/:.*/, "", file)
        split(file, parts, "/"); own = parts[1]
        line = $0; sub(/^[^:]*:[^:]*:/, "", line)
        target = line; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
        if ((target in rank) && rank[target] > rank[own]) {
            printf "%s: includes %s/, a layer above %s/: %s\n", file, target, own, line
            bad = 1
        }
    }
    END { exit bad }'
