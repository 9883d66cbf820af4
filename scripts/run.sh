#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it.
# With --demo it starts quelmo-demo, the same tool on the simulated device.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
# The first configuration leaves the benchmarks out (scripts/test.sh turns
# them on); later builds keep what the build folder has.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMO_BUILD_BENCH=OFF >/dev/null
fi
# Only the tool, not the tests and benchmarks. The lines of targets that are
# up to date are left out, so an up-to-date tool starts without a word.
cmake --build build -j"$(nproc)" --target quelmo quelmo-demo 2>&1 \
  | { grep -v -E '^\[ *[0-9]+%\] (Built target|Automatic MOC and UIC for target) ' || true; }
if [ "${1:-}" = "--demo" ]; then
  exec ./build/src/Quelmo/quelmo-demo
fi
exec ./build/src/Quelmo/quelmo
