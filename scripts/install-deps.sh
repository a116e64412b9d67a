#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, and only what is missing.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev
          libzip-dev libdeflate-dev zlib1g-dev libsimdjson-dev
          libcmark-gfm-dev libcmark-gfm-extensions-dev
          fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n xvfb xauth dpkg-dev file
          desktop-file-utils appstream
          librsvg2-bin)
# The package's manual pages (help2man, scdoc; man-db to read them) and
# Debian's own check of the package (lintian).
packages+=(help2man scdoc lintian man-db)
# The window tests switch Qt's accessibility on as a screen reader would,
# which only Qt's platform headers offer (tests only; the program does not use them).
packages+=(qt6-base-private-dev)
# The house style's checker.
packages+=(clang-format)
# The layer check's interpreter.
packages+=(python3)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
