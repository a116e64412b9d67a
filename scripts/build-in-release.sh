#!/usr/bin/env bash
# Runs a build command on another Debian release: copies this source tree
# (without build/ and .git) into a fresh chroot of RELEASE at /src, runs
# COMMAND there as root (so scripts/install-deps.sh installs that release's
# packages), and copies what COMMAND leaves in /src/build/out to OUT-DIR.
# Fails when COMMAND fails.
#
#   scripts/build-in-release.sh RELEASE OUT-DIR COMMAND
#
# Compiled objects are kept between runs in a compiler cache beside the
# chroot's package cache (/var/cache/parleydeck/ccache-RELEASE; see
# scripts/release-chroot.sh), so a rerun compiles only what changed.
set -euo pipefail
if (($# != 3)); then
  echo "usage: scripts/build-in-release.sh RELEASE OUT-DIR COMMAND" >&2
  exit 2
fi
release=$1
out=$(realpath -m "$2")
command=$3
cd "$(dirname "$0")/.."
./scripts/check-build-owner.sh "$out"
# Run as the user, mmdebstrap needs only itself from the packages.
command -v mmdebstrap >/dev/null || ./scripts/install-deps.sh
rm -f "$out"/parleydeck_*.deb

if (($(id -u) == 0)); then
  cache_root=${PARLEYDECK_CACHE:-/var/cache/parleydeck}
else
  cache_root=${PARLEYDECK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/parleydeck}
fi
ccache_dir=$(realpath -m "$cache_root/ccache-$release")
mkdir -p "$ccache_dir" "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar --exclude=./build --exclude=./.git -cf "$work/src.tar" .

# The command goes in as a script of its own, so that no quoting of it has
# to survive the hook's shell. Its exit status comes out in a file: the
# compiler cache is kept also when the command fails, so a rerun after the
# fix compiles only the fix.
cat >"$work/run" <<EOF
#!/bin/bash
cd /src
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
# What the build, its tests and the package need; the checks run outside.
export PARLEYDECK_DEPS=build
export CCACHE_DIR=/var/cache/ccache CCACHE_MAXSIZE=3G CCACHE_BASEDIR=/src
mkdir -p build/out
(
  set -euo pipefail
  $command
)
echo \$? >build/out/exit-status
EOF

./scripts/release-chroot.sh "$release" \
  --include=ccache \
  --customize-hook='mkdir -p "$1/src" "$1/var/cache/ccache"' \
  --customize-hook="sync-in $ccache_dir /var/cache/ccache" \
  --customize-hook="tar-in $work/src.tar /src" \
  --customize-hook="upload $work/run /src/build-in-release" \
  --customize-hook='chroot "$1" bash /src/build-in-release' \
  --customize-hook="sync-out /var/cache/ccache $ccache_dir" \
  --customize-hook="sync-out /src/build/out $out"

status=$(cat "$out/exit-status" 2>/dev/null || echo missing)
rm -f "$out/exit-status"
if [[ $status != 0 ]]; then
  echo "build-in-release: the command failed on $release (exit status $status): $command" >&2
  exit 1
fi
