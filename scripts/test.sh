#!/usr/bin/env bash
# Sets everything up and runs every test: the full build with the peer tests (the engine is also
# installed there and a program outside the tree built against it), the engine under
# ThreadSanitizer, the engine, the application and the tools under AddressSanitizer with
# UndefinedBehaviorSanitizer (all their tests but those against the independent Modbus peers),
# and brief fuzzing.
# The engine alone is also built without its tests, as a program that takes it up would. The
# builds are the presets of CMakePresets.json.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1

passed=0
failed=0
status=0

# Runs ctest with a preset of CMakePresets.json and adds its counts to the totals.
run_suite() {
    local name=$1 preset=$2
    echo "=== $name"
    local log
    log=$(mktemp)
    ctest --preset "$preset" 2>&1 | tee "$log"
    local summary
    summary=$(grep -E '[0-9]+% tests passed' "$log" | tail -1)
    local total fail
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    fail=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
    if [[ -z "$summary" ]]; then
        echo "$name: no test summary"
        status=1
    else
        passed=$((passed + total - fail))
        failed=$((failed + fail))
        ((fail == 0)) || status=1
    fi
    rm -f "$log"
}

build() {
    scripts/build.sh "$@" || { echo "build of $1 failed"; exit 1; }
}

build main
run_suite "main build" main

build engine

build tsan
run_suite "engine under ThreadSanitizer" tsan

build asan
run_suite "engine, application and tools under AddressSanitizer and UndefinedBehaviorSanitizer" asan

build fuzz
run_suite "fuzzing (brief)" fuzz

echo "Total: $passed passed, $failed failed"
exit $status
