#!/usr/bin/env bash
# Builds the receive-path fuzzer with clang in its own tree and runs it for a
# few seconds from the seed corpus. Usage: run-briefly.sh <build-dir> [seconds]
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="${2:-20}"

log="$build.log"
mkdir -p "$build"
if ! { cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build "$build" -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

corpus="$build/corpus"
mkdir -p "$corpus"
cd "$build"
ASAN_OPTIONS=detect_leaks=0 ./fuzz_receivePath -max_total_time="$seconds" -max_len=1200 \
  -print_final_stats=1 "$corpus" "$src/corpus"
