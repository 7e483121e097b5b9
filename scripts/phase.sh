#!/usr/bin/env bash
# phase.sh NAME COMMAND...: runs COMMAND and, when PHASE_LOG names a file, appends to it one line
# with the phase's name, its wall time and how it ended, so a CI log ends with where its time went.
name="$1"
shift
start=$(date +%s)
status=0
"$@" || status=$?
if [ -n "${PHASE_LOG:-}" ]; then
    wall=$(($(date +%s) - start))
    printf '%-12s %5d s (%d min %02d s)%s\n' "$name" "$wall" $((wall / 60)) $((wall % 60)) \
        "$([ "$status" -eq 0 ] || echo ", failed with $status")" >> "$PHASE_LOG"
fi
exit "$status"
