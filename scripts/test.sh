#!/usr/bin/env bash
# Builds everything and runs every test twice: in a release build, then in a
# build under AddressSanitizer and UndefinedBehaviorSanitizer; then replays
# every fuzz target's corpus and checks the Debian package.
#
#   scripts/test.sh           all of that, on the Debian release this machine runs
#   scripts/test.sh RELEASE   on RELEASE (bookworm, trixie), in a fresh chroot of
#                             it: the release build and its tests, then that
#                             release's package, checked (scripts/check-package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

if (($#)); then
  release=$1
  out=build/package-$release
  # The layer and format checks run there as CTest tests.
  ./scripts/build-in-release.sh "$release" "$out" '
    ./scripts/install-deps.sh
    export QT_QPA_PLATFORM=offscreen
    cmake --preset release
    cmake --build --preset release -j "$(nproc)"
    ctest --preset release -j "$(nproc)"
    ./scripts/package.sh
    cp build/package/parleydeck_*.deb build/out/'
  exec ./scripts/check-package.sh "$out"/parleydeck_*.deb
fi
# Run as the user: only install-deps.sh asks for root, for missing packages.
./scripts/check-build-owner.sh build
./scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Where a run's minutes go: each step's end, from the start.
SECONDS=0
step_done() { echo "test.sh: $1 done at $((SECONDS / 60)) min $((SECONDS % 60)) s"; }

# Every include in src points down the layers (also a CTest test; here it
# fails before anything is built).
./scripts/check-layers.py
# Every C++ file follows .clang-format.
./scripts/check-format.sh

# The builds are the presets in CMakePresets.json. The release build goes
# through the compiler cache, as the package's build does (scripts/package.sh):
# that one compiles the same sources with the same flags and takes these
# objects. Paths under the source tree count relative to it, so an object
# made in build/release serves build/package.
export CCACHE_BASEDIR=$PWD
cmake --preset release -D CMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build --preset release -j "$jobs"
step_done "release build"
ctest --preset release -j "$jobs"
step_done "release tests"

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
step_done "sanitize build"
ctest --preset sanitize -j "$jobs"
step_done "sanitize tests"

# Every fuzz target (clang, libFuzzer) built and run once over each file of
# its corpus in fuzz/corpus: a replay of seconds, not a fuzzing session.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
step_done "fuzz build and replay"

# The Debian package, built in build/package, and what it holds.
./scripts/check-package.sh
step_done "package and its check"
