#!/usr/bin/env bash
# Starts the release game on the demo data in its own folder (build/run): the logo, the loading
# screen and the main menu, as a player sees them. The demo's switches ("data/test.ini") are
# copied, so a switch changed for one run leaves the source tree alone; the game's logs, crash
# reports and level saves stay in that folder.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
run="$src/build/run"
source "$src/scripts/demo_data.sh"
link_demo_data "$src" "$run" test.ini save.bin
cp "$src/data/test.ini" "$run/data/test.ini"
ln -sfn "$src/game.ini" "$run/game.ini"
cd "$run"
exec "$src/build/release/game" "$@"
