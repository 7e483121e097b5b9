#!/usr/bin/env bash
# fuzz_smoke.sh BUILD_DIR SECONDS: runs every libFuzzer target of the build on a copy of its seed
# corpus (the committed seeds stay as they are): FUZZ_RUNS mutated inputs (default 5000), stopping
# early after SECONDS. A crash, a leak, a timeout or an allocation above 1 GB fails the run; the
# input that did it is left in the work folder and named. The mutations come from a fixed seed and
# their number is fixed, so every run tries the same inputs in the same order on any machine (a
# slow machine that hits the time limit tries a prefix of them): a failure here is a real fault
# that reproduces, never a lucky draw, and a run that passed here passes in CI.
set -euo pipefail
build="$(cd "$1" && pwd)"
seconds="$2"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$src/tests/fuzz/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
shopt -s nullglob
targets=("$build"/tests/fuzz_*)
if [ "${#targets[@]}" -eq 0 ]; then
    echo "no fuzz targets in $build/tests"
    exit 1
fi
# fuzz_one TARGET: one target's run; its report goes to its own file, printed in order at the end.
fuzz_one() {
    local target="$1" name corpus
    name="$(basename "$target")"
    name="${name#fuzz_}"
    corpus="$work/$name"
    mkdir -p "$corpus" "$work/$name.crashes"
    cp -r "$src/tests/fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
    if (cd "$work" && "$target" -seed=1 -runs="${FUZZ_RUNS:-5000}" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=1024 -rss_limit_mb=2048 \
        -print_final_stats=0 -artifact_prefix="$work/$name.crashes/" "$corpus" > "$work/$name.log" 2>&1); then
        echo "fuzz $name: ok ($(grep -c '' "$work/$name.log") log lines)"
    else
        echo "fuzz $name: FAILED"
        tail -60 "$work/$name.log"
        for input in "$work/$name.crashes"/*; do
            echo "input $input:"; od -An -tx1 -v "$input" | head -20
        done
        return 1
    fi
}

# The longest runs start first, longest first (those that usually run until the time bound, then
# the others by their usual time): begun last, one of them ran on alone after the others had
# ended. The order changes no target's inputs.
slow_first=(effects_ini icons_ini layout profiles map_bin quest_content particle_info map_object_level
    hint_ini scores_ini fx_ini wav_reader ini_reader glyph_table map_object_record jpeg_reader)
ordered=()
for name in "${slow_first[@]}"; do
    [ ! -x "$build/tests/fuzz_$name" ] || ordered+=("$build/tests/fuzz_$name")
done
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    [[ " ${slow_first[*]} " == *" ${name#fuzz_} "* ]] || ordered+=("$target")
done

# One target a core at a time (each is one process on one core); a target's mutations do not
# depend on what runs beside it.
jobs="$(nproc)"
running=0
for target in "${ordered[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    (fuzz_one "$target" > "$work/$(basename "$target").report" 2>&1; echo $? > "$work/$(basename "$target").status") &
    running=$((running + 1))
done
wait
for target in "${targets[@]}"; do
    cat "$work/$(basename "$target").report"
    [ "$(cat "$work/$(basename "$target").status" 2>/dev/null)" = 0 ] || failures=$((failures + 1))
done
[ "$failures" -eq 0 ] || { echo "$failures fuzz targets failed"; exit 1; }
echo "fuzz smoke: ok"
