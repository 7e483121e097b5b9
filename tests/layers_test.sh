#!/usr/bin/env bash
# The layer check against a small tree of four folders, each case planting one way of reaching a
# folder the including one does not link, or a clean tree that must pass.
# Usage: layers_test.sh <layers.sh> <case>
set -euo pipefail
check="${1:?layers.sh}"
case="${2:?case}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# low <- mid, low <- side, mid + side <- high; mid and side do not link each other.
mkdir -p low/sub mid side high
printf 'low\nmid low\nside low\nhigh mid side\n' > graph
cat > low/Low.h <<'H'
#pragma once
namespace Low {
class Base {
public:
    virtual ~Base() = default;
};
}
H
cat > side/Side.h <<'H'
#pragma once
#include "low/Low.h"
namespace Side { struct Thing { int n; }; }
H
cat > high/High.h <<'H'
#pragma once
#include "mid/Mid.h"
#include "side/Side.h"
namespace High {
class Top : public Low::Base {
public:
    int value = 0;
};
}
H
cat > mid/Mid.h <<'H'
#pragma once
#include "low/Low.h"
#include <vector>
namespace Low { class Base; } // a lower folder's class: allowed
namespace Mid {
template <class T, class U> struct Pair { T t; U u; };
class Uses;
class Uses {
    class Inner; // a member, not a namespace's class
    friend class High; // no declaration of a namespace member
};
}
H
printf '#include "Mid.h"\n#include "../low/Low.h"\n' > mid/Mid.cpp
# A comment or a string that looks like an include or a declaration is neither.
printf '// #include "high/High.h"\nconst char* s = "#include <high/High.h>";\n/* namespace High { class Top; } */\n' > low/Low.cpp

expect_fail() {
    local pattern="$1"
    if out="$(bash "$check" . graph 2>&1)"; then
        echo "the check passed a tree with $case:"; echo "$out"; exit 1
    fi
    if ! grep -q -- "$pattern" <<<"$out"; then
        echo "the check failed for another reason than $case (expected '$pattern'):"; echo "$out"; exit 1
    fi
    [ "$(wc -l <<<"$out")" -eq 1 ] || { echo "more than the planted fault reported:"; echo "$out"; exit 1; }
}

case "$case" in
clean)
    bash "$check" . graph
    ;;
upward)
    printf '#include "high/High.h"\n' >> low/Low.cpp
    expect_fail "low/Low.cpp:4: includes high/High.h"
    ;;
sideways)
    printf '#include "side/Side.h"\n' >> mid/Mid.cpp
    expect_fail "mid/Mid.cpp:3: includes side/Side.h, in side/, which mid/ does not link"
    ;;
angle)
    printf '#include <high/High.h>\n' >> low/Low.cpp
    expect_fail "includes high/High.h"
    ;;
relative)
    printf '#include "../../high/High.h"\n' > low/sub/Deep.cpp
    expect_fail "low/sub/Deep.cpp:1: includes high/High.h"
    ;;
hpp)
    printf '#pragma once\n#include "high/High.h"\n' > low/Low.hpp
    expect_fail "low/Low.hpp:2: includes high/High.h"
    ;;
inl)
    printf '  #  include   "mid/Mid.h"\n' > low/Low.inl
    expect_fail "low/Low.inl:1: includes mid/Mid.h"
    ;;
forward)
    printf 'namespace High {\nclass Top;\n}\nvoid Use(High::Top*);\n' >> low/Low.h
    expect_fail "low/Low.h:9: forward-declares High::Top, a class of high/, which low/ does not link"
    ;;
forward-sideways)
    printf 'namespace Side { struct Thing; }\n' >> mid/Mid.h
    expect_fail "forward-declares Side::Thing, a class of side/, which mid/ does not link"
    ;;
*)
    echo "no such case: $case"; exit 2
    ;;
esac
