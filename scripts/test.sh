#!/usr/bin/env bash
# Sets everything up and runs every test: the full build with the peer tests (the engine is also
# installed there and a program outside the tree built against it), the engine under
# ThreadSanitizer and under AddressSanitizer with UndefinedBehaviorSanitizer, and brief fuzzing.
# The engine alone is also built without its tests, as a program that takes it up would.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1

engine_only=(-DBUILD_GAUGE=OFF -DBUILD_TOOLS=OFF -DBUILD_BENCHMARKS=OFF -DBUILD_PEER_TESTS=OFF)
with_tests=(-DBUILD_TESTING=ON)
passed=0
failed=0
status=0

# Runs ctest in a build directory and adds its counts to the totals.
run_suite() {
    local name=$1 dir=$2
    shift 2
    echo "=== $name"
    local log
    log=$(mktemp)
    ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"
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

build build -DBUILD_GAUGE=ON -DBUILD_TOOLS=ON -DBUILD_BENCHMARKS=ON -DBUILD_PEER_TESTS=ON \
    "${with_tests[@]}"
run_suite "main build" build

build build-engine -DBUILD_TESTING=OFF "${engine_only[@]}"

build build-tsan -DSANITIZE=thread "${engine_only[@]}" "${with_tests[@]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_suite "engine under ThreadSanitizer" build-tsan

build build-asan -DSANITIZE=address "${engine_only[@]}" "${with_tests[@]}"
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
    run_suite "engine under AddressSanitizer and UndefinedBehaviorSanitizer" build-asan

build build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DBUILD_FUZZERS=ON "${engine_only[@]}"
run_suite "fuzzing (brief)" build-fuzz -L fuzz

echo "Total: $passed passed, $failed failed"
exit $status
