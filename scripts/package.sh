#!/usr/bin/env bash
# Builds the Debian package: a release build without the tests, then CPack.
#
#   scripts/package.sh
#
# Builds with the package preset in build/package (PARLEYDECK_PACKAGE_DIR
# overrides the folder), reusing it on later runs, and prints the path of the .deb as its last line. Install it with
#   sudo apt-get install ./build/package/parleydeck_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PARLEYDECK_PACKAGE_DIR:-build/package}

# Run as the user: only install-deps.sh asks for root, for missing packages;
# CPack writes the files in the package as root's without being root.
./scripts/check-build-owner.sh "$build_dir"
./scripts/install-deps.sh

cmake --preset package -B "$build_dir"
cmake --build "$build_dir" -j "$(nproc)"

# Only this build's package may be reported, not one left from an older version.
rm -f "$build_dir"/parleydeck_*.deb
(cd "$build_dir" && cpack -G DEB)

debs=("$build_dir"/parleydeck_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "package.sh: expected one parleydeck_*.deb in $build_dir, found: ${debs[*]}" >&2
  exit 1
fi
realpath "${debs[0]}"
