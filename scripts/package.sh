#!/usr/bin/env bash
# Builds the Debian package: a release build without the tests, then CPack.
#
#   scripts/package.sh           the package for the Debian release this machine runs
#   scripts/package.sh RELEASE   the package for RELEASE (bookworm, trixie),
#                                built in a fresh chroot of it
#
# The package's library dependencies are computed on the release it is built
# on, and its version names that release (1.0.0.0-1~deb12u1 for Debian 12,
# 1.0.0.0-1~deb13u1 for Debian 13). The first form builds with the package
# preset in build/package (PARLEYDECK_PACKAGE_DIR overrides the folder),
# reusing it on later runs; the second in a chroot made by
# scripts/release-chroot.sh, writing build/package-RELEASE. Either prints the
# path of the .deb as its last line. Install it with
#   sudo apt-get install ./build/package/parleydeck_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

if (($#)); then
  release=$1
  out=build/package-$release
  ./scripts/build-in-release.sh "$release" "$out" './scripts/package.sh >&2 && cp build/package/parleydeck_*.deb build/out/'
  debs=("$out"/parleydeck_*.deb)
else
  build_dir=${PARLEYDECK_PACKAGE_DIR:-build/package}

  # Run as the user: only install-deps.sh asks for root, for missing packages;
  # CPack writes the files in the package as root's without being root.
  ./scripts/check-build-owner.sh "$build_dir"
  ./scripts/install-deps.sh

  # Through the compiler cache: after the release build (scripts/test.sh)
  # every object is in it already.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  cmake --preset package -B "$build_dir" -D CMAKE_CXX_COMPILER_LAUNCHER=ccache
  cmake --build "$build_dir" -j "$(nproc)"

  # Only this build's package may be reported, not one left from an older version.
  rm -f "$build_dir"/parleydeck_*.deb
  (cd "$build_dir" && cpack -G DEB)
  debs=("$build_dir"/parleydeck_*.deb)
fi

if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "package.sh: expected one parleydeck_*.deb, found: ${debs[*]}" >&2
  exit 1
fi
realpath "${debs[0]}"
