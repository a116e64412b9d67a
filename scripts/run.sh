#!/usr/bin/env bash
# Builds the viewer and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target parleydeck
exec build/release/src/app/parleydeck
