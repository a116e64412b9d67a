#!/usr/bin/env bash
# Builds the viewer and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Run as the user: only install-deps.sh asks for root, for missing packages.
./scripts/check-build-owner.sh build
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target parleydeck
exec build/release/src/app/parleydeck
