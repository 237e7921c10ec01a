#!/usr/bin/env bash
# Builds and runs the trace benchmark. libpotrace (Debian's libpotrace-dev, from
# tools/install-deps.sh) is linked only into the peer program built here, apart from
# Kalmio; the benchmark runs the peer on the same pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --bench
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target trace_bench >/dev/null
peers=build/bench-peers
mkdir -p "$peers"
cc -O2 -o "$peers/potrace_peer" bench/trace/potrace_peer.c -lpotrace -lm
build/bench/trace_bench "$peers/potrace_peer"
