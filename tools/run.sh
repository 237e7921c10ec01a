#!/usr/bin/env bash
# Builds Kalmio and starts it; arguments go to the program (a font file to open, say).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/kalmio "$@"
