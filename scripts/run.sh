#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it.
# With --demo it starts quelmo-demo, the same tool on the simulated device.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ "${1:-}" = "--demo" ]; then
  exec ./build/src/Quelmo/quelmo-demo
fi
exec ./build/src/Quelmo/quelmo
