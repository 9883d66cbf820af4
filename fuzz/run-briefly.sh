#!/usr/bin/env bash
# Builds one fuzzer with clang in its own tree and runs it for a few seconds
# from its seed corpus.
# Usage: run-briefly.sh <build-dir> [seconds] [fuzz_receivePath|fuzz_presetReader]
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="${2:-20}"
target="${3:-fuzz_receivePath}"

case "$target" in
  fuzz_receivePath) seeds="$src/corpus"; options=(-max_len=1200) ;;
  fuzz_presetReader) seeds="$src/corpus-preset"; options=(-max_len=200000 -dict="$src/preset.dict") ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac

log="$build.log"
mkdir -p "$build"
if ! { cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build "$build" -j"$(nproc)" --target "$target"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

corpus="$build/corpus"
mkdir -p "$corpus"
cd "$build"
ASAN_OPTIONS=detect_leaks=0 "./$target" -max_total_time="$seconds" "${options[@]}" \
  -print_final_stats=1 "$corpus" "$seeds"
