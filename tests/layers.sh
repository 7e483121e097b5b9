#!/usr/bin/env bash
# Fails where a top folder reaches a folder its library does not link: an include of any form
# (quotes, angle brackets, a path relative to the including file, any header extension) or a
# forward declaration of a class that only such a folder defines. The libraries and what each
# links come from the build (the graph file CMake writes, one line a library: its name, then the
# libraries it links directly), so a sideways include between two libraries that do not link is
# caught as well as one upwards.
# Usage: layers.sh <source folder> <graph file>
set -euo pipefail
src="${1:?source folder}"
graph="$(cd "$(dirname "${2:?graph file}")" && pwd)/$(basename "$2")"
cd "$src"
layers=()
while read -r name _; do
    [ -n "$name" ] && [ -d "$name" ] && layers+=("$name")
done < "$graph"
[ "${#layers[@]}" -gt 0 ] || exit 0
mapfile -d '' files < <(find "${layers[@]}" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
    -o -name '*.inl' -o -name '*.ipp' -o -name '*.tcc' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \) \
    -print0 | sort -z)
[ "${#files[@]}" -gt 0 ] || exit 0
# One run over every file: a forward declaration is judged against the definitions of all of them.
awk -v graph="$graph" '
function normalize(path,    n, i, k, part, out, stack) {
    n = split(path, part, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == "..") { if (k > 0) --k; else return ""; continue }
        stack[++k] = part[i]
    }
    out = ""
    for (i = 1; i <= k; ++i) out = out (i > 1 ? "/" : "") stack[i]
    return out
}
function exists(path,    line, r) {
    r = (getline line < path)
    if (r >= 0) close(path)
    return r >= 0
}
function layerOf(path,    slash) {
    slash = index(path, "/")
    if (slash == 0) return ""
    path = substr(path, 1, slash - 1)
    return (path in known) ? path : ""
}
function reaches(from, to) { return from == to || ((from SUBSEP to) in link) }
function complain(what) { printf "%s:%d: %s\n", FILENAME, FNR, what; bad = 1 }
function checkInclude(line,    open, close_, name, target, dir, resolved) {
    if (!match(line, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/)) return
    line = substr(line, RSTART, RLENGTH)
    open = line; sub(/^[^<"]*/, "", open); name = substr(open, 2, length(open) - 2)
    resolved = ""
    if (substr(open, 1, 1) == "\"") {
        dir = FILENAME; sub(/\/[^\/]*$/, "", dir)
        target = normalize(dir "/" name)
        if (target != "" && exists(target)) resolved = target
    }
    if (resolved == "") resolved = normalize(name)
    target = layerOf(resolved)
    if (target != "" && !reaches(own, target))
        complain("includes " resolved ", in " target "/, which " own "/ does not link")
}
# Splits a line of code into words and the punctuation that matters for declarations.
function tokens(line) {
    gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
    gsub(/\047([^\047\\]|\\.)*\047/, "0", line)
    gsub(/[{};:,<>()=&*]/, " & ", line)
    return split(line, tok, /[ \t]+/)
}
function scopePath(    i, p) {
    p = ""
    for (i = 1; i <= depth; ++i) {
        if (scope[i] == "") return "-" # inside a class or function: not a namespace member
        p = p "::" scope[i]
    }
    return p
}
function word(t) { return t ~ /^[A-Za-z_][A-Za-z_0-9]*$/ }
function declarations(line,    n, i, t, path) {
    n = tokens(line)
    for (i = 1; i <= n; ++i) {
        t = tok[i]
        if (t == "") continue
        if (want == "name") {
            if (word(t)) { declared = t; want = "after"; continue }
            want = ""
        } else if (want == "after") {
            path = scopePath()
            if (path != "-") {
                if (t == ";") fwd[++fwds] = FILENAME SUBSEP FNR SUBSEP own SUBSEP path "::" declared
                else if (t == "{" || t == ":" || t == "final") defined[path "::" declared] = defined[path "::" declared] " " own
            }
            want = ""
        }
        if (t == "namespace") { nsName = ""; inNs = 1; continue }
        if (inNs) {
            if (word(t)) { nsName = nsName (nsName == "" ? "" : "::") t; continue }
            if (t == ":") continue
            if (t == "{") { scope[++depth] = (nsName == "" ? "(anonymous)" : nsName); inNs = 0; prev = t; continue }
            inNs = 0
        }
        if ((t == "class" || t == "struct") && prev != "enum" && prev != "friend" && prev != "<" && prev != "," \
            && prev != "typename")
            want = "name"
        if (t == "{") scope[++depth] = ""
        else if (t == "}" && depth > 0) --depth
        prev = t
    }
}
BEGIN {
    while ((getline line < graph) > 0) {
        n = split(line, f, /[ \t]+/)
        if (n == 0 || f[1] == "") continue
        known[f[1]] = 1
        for (i = 2; i <= n; ++i) if (f[i] != "") direct[f[1] SUBSEP f[i]] = 1
    }
    for (key in direct) link[key] = 1
    do { # the closure of the direct links: a library reaches what the libraries it links reach
        grown = 0
        for (ab in link) {
            split(ab, p, SUBSEP)
            for (bc in direct) {
                split(bc, q, SUBSEP)
                if (q[1] == p[2] && !((p[1] SUBSEP q[2]) in link)) { link[p[1] SUBSEP q[2]] = 1; grown = 1 }
            }
        }
    } while (grown)
}
FNR == 1 { own = layerOf(FILENAME); depth = 0; inBlock = 0; want = ""; inNs = 0; prev = "" }
{
    line = $0
    if (inBlock) {
        if (!sub(/^.*\*\//, "", line)) next
        inBlock = 0
    }
    gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", line)
    if (sub(/\/\*.*$/, "", line)) inBlock = 1
    sub(/\/\/.*$/, "", line)
    if (line ~ /^[ \t]*#/) { checkInclude(line); next }
    declarations(line)
}
END {
    for (i = 1; i <= fwds; ++i) {
        split(fwd[i], f, SUBSEP)
        name = f[4]
        if (!(name in defined)) continue # not a class of these folders (a library'"'"'s, or never defined)
        split(defined[name], where, " ")
        ok = 0; owners = ""
        for (k in where) {
            if (reaches(f[3], where[k])) ok = 1
            owners = owners (owners == "" ? "" : ", ") where[k] "/"
        }
        if (!ok) {
            printf "%s:%d: forward-declares %s, a class of %s, which %s/ does not link\n", f[1], f[2], substr(name, 3), owners, f[3]
            bad = 1
        }
    }
    exit bad
}' "${files[@]}"
