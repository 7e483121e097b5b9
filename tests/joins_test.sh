#!/usr/bin/env bash
# The join check against a small tree: a seam in core/ and its install, each case planting one
# way of joining the layers outside app/, or a clean tree that must pass.
# Usage: joins_test.sh <joins.sh> <case>
set -euo pipefail
check="${1:?joins.sh}"
case="${2:?case}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p platform engine core effects gamedata map game interface menu app
cat > core/Seam.h <<'H'
#pragma once
namespace Core {
class cThing {
public:
    virtual ~cThing() = default;
};
void SetThing(cThing* thing);
extern cThing* Thing;
}
class UIWnd;
extern UIWnd* RootWindow;
void ReleaseRootWindow();
H
printf '#include "core/Seam.h"\nUIWnd* RootWindow = nullptr;\nvoid ReleaseRootWindow()\n{\n    RootWindow = nullptr;\n}\nnamespace Core {\ncThing* Thing = nullptr;\nvoid SetThing(cThing* thing)\n{\n    Thing = thing;\n}\n}\n' > core/Seam.cpp
printf '#include "core/Seam.h"\nnamespace {\nclass cMenuThing : public Core::cThing {};\ncMenuThing thing;\n}\nvoid Wire()\n{\n    Core::SetThing(&thing);\n}\n' > app/Wiring.cpp

# Each case plants one file (its name, then its text) and the check must name its line.
case "$case" in
clean) bash "$check" . && exit ;;
call) row=(menu/Flow.cpp 4 '#include "core/Seam.h"\nvoid Start(Core::cThing* thing)\n{\n    Core::SetThing(thing);\n}\n') ;;
named) row=(map/Kinds.cpp 4 'void InstallPersonAccess();\nvoid Register()\n{\n    InstallPersonAccess();\n}\n') ;;
itself) row=(game/Controller.cpp 5 'class cController : public Core::cThing {\npublic:\n    cController()\n    {\n        Core::Thing = this;\n    }\n};\n') ;;
owned) row=(menu/Quit.cpp 4 '#include "core/Seam.h"\nvoid Quit()\n{\n    RootWindow = nullptr;\n}\n') ;;
owned_app) row=(app/Hooks.cpp 4 '#include "core/Seam.h"\nvoid Init()\n{\n    RootWindow = new UIWnd();\n}\n') ;;
static) row=(engine/Hooks.cpp 2 '#include "core/Seam.h"\nconst bool kInstalled = [] {\n    Core::Thing = nullptr;\n    return true;\n}();\n') ;;
*) echo "unknown case $case" && exit 2 ;;
esac
plant="${row[0]}" place="${row[0]}:${row[1]}" text="${row[2]}"
printf "$text" > "$plant"
if out="$(bash "$check" . 2>&1)"; then
    echo "the check passed a tree with $case:"
    echo "$out"
    exit 1
fi
grep -q -- "$place" <<< "$out" || { echo "the check failed without naming $place:"; echo "$out"; exit 1; }
