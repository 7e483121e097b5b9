#!/usr/bin/env bash
# Starts the release game on the demo data in its own folder (build/run): the menu screens are not
# built, so the demo's switches are copied with the no-menu switch on and the game goes straight
# into the first level. The game's logs, crash reports and level saves stay in that folder.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
run="$src/build/run"
source "$src/scripts/demo_data.sh"
link_demo_data "$src" "$run" test.ini save.bin
sed 's/^Game_No_Menu=0/Game_No_Menu=1/' "$src/data/test.ini" > "$run/data/test.ini"
ln -sfn "$src/game.ini" "$run/game.ini"
cd "$run"
exec "$src/build/release/game" "$@"
