#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then
# builds and runs the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (without the benchmarks; the fuzzers, which
# carry both sanitizers themselves, run in the first part).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)
# The tests mostly wait on the device's time-outs: four a core (the busy
# ones take a core's worth of the slots, see tests/CMakeLists.txt).
test_jobs=$((4 * jobs))
# Line tables are all a stack or a sanitizer's report needs; full debug
# information would double the compile and the links.
lines_only=-g1

echo "== build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMO_BUILD_BENCH=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $lines_only -DNDEBUG" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$test_jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
# -O1, as the sanitizers' own guides advise: a quicker build, reports as exact.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMO_ASAN=ON -DQUELMO_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 $lines_only -DNDEBUG" >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$test_jobs"
