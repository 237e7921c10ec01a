#!/usr/bin/env bash
# Builds Kalmio and runs every test: the normal build, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, and each fuzz target for a bounded number of runs.
# Installs whatever is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=${KALMIO_JOBS:-$(nproc)}
# A fixed seed and run count make the fuzzing step repeatable: what passes here passes
# in CI, whatever the machine's speed. Longer hunts are run by hand with other values.
fuzz_runs=${KALMIO_FUZZ_RUNS:-20000}
fuzz_seed=${KALMIO_FUZZ_SEED:-1}
fuzz_seconds=${KALMIO_FUZZ_SECONDS:-60}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_ctest() {
  # A private session bus for the instance-bus tests.
  dbus-run-session -- ctest --test-dir "$1" --output-on-failure -j"$jobs" --timeout 600
}

echo "== build"
cmake -S . -B build -G Ninja -DKALMIO_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
run_ctest build

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DKALMIO_WERROR=ON -DKALMIO_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
echo "== sanitizer tests"
run_ctest build-asan

echo "== fuzzing"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKALMIO_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers
for target in build-fuzz/fuzz/*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  mkdir -p "tests/fuzz/$name"
  echo "-- $name ($fuzz_runs runs, seed $fuzz_seed)"
  "$target" -seed="$fuzz_seed" -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" \
    -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 "$corpus" "tests/fuzz/$name" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
echo "== all tests passed"
