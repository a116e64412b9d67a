#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (bookworm) or 13
# (trixie), and only what is missing. Every name below is a package on both
# releases: where a library's package is renamed between them (libzip4,
# libzip5), the -dev package that pulls it in is not.
#
# PARLEYDECK_DEPS=build (as scripts/build-in-release.sh sets it in another
# release's chroot) installs only what the release build, its tests and the
# package's build need there: not the checks this machine runs around them
# (the fuzz compiler, chroots, the package's validators and manual reader).
set -euo pipefail

packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev
          libzip-dev libdeflate-dev zlib1g-dev libsimdjson-dev
          libcmark-gfm-dev libcmark-gfm-extensions-dev
          fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n xvfb xauth dpkg-dev file
          librsvg2-bin)
# The package's manual pages.
packages+=(help2man scdoc)
# The window tests switch Qt's accessibility on as a screen reader would,
# which only Qt's platform headers offer (tests only; the program does not use them).
packages+=(qt6-base-private-dev)
# The house style's checker.
packages+=(clang-format)
# The layer check's interpreter.
packages+=(python3)
# The export tests render a Markdown page as a reader's tool would.
packages+=(cmark-gfm)
# The compiler cache: the package's build takes the release build's objects
# from it instead of compiling the same sources again (scripts/package.sh).
packages+=(ccache)
if [[ ${PARLEYDECK_DEPS:-all} != build ]]; then
  # The package's checks (scripts/check-package.sh): the desktop entry's and
  # the metainfo's validators, man-db to read the manual pages, Debian's own
  # check of the package (lintian).
  packages+=(desktop-file-utils appstream man-db lintian)
  # The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
  packages+=(clang libclang-rt-dev)
  # Chroots of another release, for its package and tests (scripts/release-chroot.sh).
  packages+=(mmdebstrap)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Root only for apt-get, and only when something is missing: through sudo
# unless already root (as CI is). The variable goes through env, since sudo
# clears the environment.
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root=()
  if (($(id -u) != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: installing needs root and sudo is missing; as root, run: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
