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
# The font reader starts from seeds made here from the Debian fonts (tools/fuzz-seeds.py).
# What a target's corpus grew to stays in build-fuzz/corpus/<target> for the next run;
# an input that crashed lands in build-fuzz/crashes/<target>/, and once mended it goes to
# tests/fuzz/<target>/, which every run reads as regression inputs.
seeds=build-fuzz/seeds
[ -f "$seeds/font_reader/seeds.txt" ] || /usr/bin/python3 tools/fuzz-seeds.py "$seeds/font_reader"
# Only the program's own fonts can be saved: the resave target starts from its templates.
mkdir -p "$seeds/font_resave"
cp build-fuzz/bin/System/{Kalmio1P,KalmioSF,GAIJI1}.bin "$seeds/font_resave/"
for target in build-fuzz/fuzz/*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=build-fuzz/corpus/$name
  crashes=build-fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes" "tests/fuzz/$name"
  options=()
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  inputs=("$corpus" "tests/fuzz/$name")
  [ -d "$seeds/$name" ] && inputs+=("$seeds/$name")
  echo "-- $name ($fuzz_runs runs, seed $fuzz_seed${options[*]:+, ${options[*]}})"
  if ! "$target" -seed="$fuzz_seed" -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" "${options[@]}" \
      -print_final_stats=0 "${inputs[@]}" >"build-fuzz/$name.log" 2>&1; then
    tail -n 40 "build-fuzz/$name.log"
    echo "FAILED: $name; the input is in $crashes/ (keep it in tests/fuzz/$name/ with the fix)"
    exit 1
  fi
  grep -E "^#[0-9]+.*(INITED|DONE)|^Done" "build-fuzz/$name.log" | tail -n 3
done
echo "== all tests passed"
