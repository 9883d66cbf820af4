#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then
# builds and runs the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (without the benchmarks; the fuzzers, which
# carry both sanitizers themselves, run in the first part).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)

echo "== build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMO_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMO_ASAN=ON -DQUELMO_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
