#!/usr/bin/env bash
# runner_test.sh FIXTURE: the test programs' entry point, run on a fixture program of known cases.
set -uo pipefail
fixture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}
# expect_line FILE TEXT: TEXT is one whole line of FILE.
expect_line() {
    grep -qxF -- "$2" "$1" || fail "no line '$2' in $(basename "$1"):$(echo; cat "$1")"
}

# Under the address sanitizer the fixture has a case that leaks at the process's end.
leaks=0
if "$fixture" --gtest_list_tests | grep -q LeaksInAStaticDestructor; then
    leaks=1
fi
cases=$((8 + leaks))

# Every case in its own process: the isolation cases all pass, whatever ran before them.
"$fixture" > "$work/plain" 2>&1 || fail "the clean run exited with $?:$(echo; cat "$work/plain")"
expect_line "$work/plain" "[==========] $cases cases: $((cases - 1)) passed, 1 skipped, 0 failed"
expect_line "$work/plain" "[  SKIPPED ] RunnerOutcomes.Skips"

# The same cases in one process (the developer's switch): the global is seen touched.
if "$fixture" --one-process > "$work/one" 2>&1; then
    fail "--one-process ran every case in a fresh process"
fi

# Faults: each fails its own case, names it and says how it ended; the case after them still runs.
RUNNER_FIXTURE_FAULTS=1 "$fixture" > "$work/faults" 2>&1
status=$?
[ "$status" = 1 ] || fail "the run with faults exited with $status, not 1"
expect_line "$work/faults" "[==========] $cases cases: 4 passed, 1 skipped, $((3 + leaks)) failed"
expect_line "$work/faults" "[  FAILED  ] RunnerFaults.FailsAnExpectation: exited with status 1"
expect_line "$work/faults" "[  FAILED  ] RunnerFaults.Aborts: killed by signal Aborted"
expect_line "$work/faults" "[  FAILED  ] RunnerFaults.ExitsWithoutReporting: ended without running the case"
if [ "$leaks" = 1 ]; then
    # The leak check runs after the static destructors, as at a program's end.
    expect_line "$work/faults" "[  FAILED  ] RunnerFaults.LeaksInAStaticDestructor: exited with status 1"
    grep -q "LeakSanitizer: detected memory leaks" "$work/faults" || fail "the leak's report is not shown"
fi
grep -q "failed on purpose" "$work/faults" || fail "the failed expectation's own message is not shown"
grep -q "^\[       OK \] RunnerFaults.RunsAfterTheCrash" "$work/faults" || fail "the case after the crash did not run"

# Shards: together they run every case once.
for shard in 0/3 1/3 2/3; do
    "$fixture" "--shard=$shard" > "$work/shard" 2>&1 || fail "shard $shard exited with $?"
    grep -oE '^\[ +(OK|SKIPPED) \] [A-Za-z.]+' "$work/shard" | awk '{print $NF}' | sort -u >> "$work/dealt"
done
[ "$(sort "$work/dealt" | uniq -d)" = "" ] || fail "a case ran in two shards: $(sort "$work/dealt" | uniq -d)"
[ "$(sort -u "$work/dealt" | wc -l)" = "$cases" ] || fail "the shards ran $(sort -u "$work/dealt" | wc -l) cases, not $cases"

# gtest's filter, positive and negative, with wildcards.
"$fixture" --gtest_filter='RunnerIsolation.*-*Third*' > "$work/filter" 2>&1 || fail "the filtered run exited with $?"
expect_line "$work/filter" "[==========] 2 cases: 2 passed, 0 skipped, 0 failed"
"$fixture" --gtest_filter='Runner?aults.Run*' > "$work/filter" 2>&1 || fail "the filtered run exited with $?"
expect_line "$work/filter" "[==========] 1 cases: 1 passed, 0 skipped, 0 failed"

# A filter that matches nothing, or a bad shard, fails rather than passing with nothing run.
"$fixture" --gtest_filter='Nothing.*' > "$work/none" 2>&1 && fail "a run of no case passed"
for bad in --shard=3/3 --shard=-1/2 --shard=1 --shard=a/b; do
    "$fixture" "$bad" > "$work/bad" 2>&1 && fail "$bad was taken"
done

[ "$failures" -eq 0 ] || exit 1
echo "runner: ok"
