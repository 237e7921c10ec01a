#!/usr/bin/env bash
# Builds and runs the overlap removal benchmark. Installs Skia's pathkit-wasm from npm into
# the build tree (never into the sources); FontForge and node come from tools/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --bench
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_overlap >/dev/null
peers=build/bench-peers
mkdir -p "$peers"
if [ ! -f "$peers/node_modules/pathkit-wasm/bin/pathkit.js" ]; then
  npm install --silent --no-audit --no-fund --prefix "$peers" pathkit-wasm >/dev/null
fi
build/bench/bench_overlap "$peers" "$PWD/$peers/node_modules" "${1:-5}"
