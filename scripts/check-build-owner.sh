#!/usr/bin/env bash
# The build scripts run as the user and ask for root only to install packages
# (scripts/install-deps.sh, through sudo). This stops them before they write
# into a build tree that is not the caller's, as an earlier run through sudo
# leaves one, and says how to remove it; run through sudo, it warns that what
# is built will belong to root. As root (CI) every tree is writable.
#
#   scripts/check-build-owner.sh FOLDER...
set -euo pipefail
cd "$(dirname "$0")/.."

uid=$(id -u)
if ((uid == 0)); then
  if [[ -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
    echo "note: running as root through sudo, so what is built belongs to root; the scripts need no sudo:" \
         "run them as $SUDO_USER and they ask for it only to install missing packages" >&2
  fi
  exit 0
fi

for folder; do
  if [[ -e $folder ]]; then
    # The first file or folder in it that is someone else's, if any.
    foreign=$(find "$folder" ! -user "$uid" -print -quit 2>/dev/null || true)
    [[ -z $foreign ]] && continue
    echo "$foreign belongs to $(stat -c %U "$foreign"), not to $(id -un) (an earlier run as root?);" \
         "remove it with: sudo rm -rf $folder" >&2
    exit 1
  fi
  # Not there yet: it is made in the nearest folder above it that is there.
  parent=$(dirname "$folder")
  while [[ ! -e $parent ]]; do parent=$(dirname "$parent"); done
  if [[ ! -w $parent ]]; then
    echo "$(id -un) cannot make $folder: $parent belongs to $(stat -c %U "$parent") and is not writable" >&2
    exit 1
  fi
done
