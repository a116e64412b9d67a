#!/usr/bin/env bash
# Makes a fresh chroot of a Debian release with mmdebstrap, runs the given
# mmdebstrap hooks in it, and throws it away: a build or a check there sees
# that release's packages and nothing left from an earlier run.
#
#   scripts/release-chroot.sh RELEASE [MMDEBSTRAP-OPTION...]
#
# RELEASE is bookworm (Debian 12) or trixie (Debian 13). The chroot holds
# Debian's essential packages and apt only; packages come from the registry
# this machine's apt uses for its own release (the same one serves both),
# with the release's updates and security updates. Downloaded packages are
# kept in /var/cache/parleydeck/apt-RELEASE (run as a user:
# ~/.cache/parleydeck/apt-RELEASE; PARLEYDECK_CACHE sets the folder above
# them), so a rerun downloads only what changed. Hooks run after the chroot is
# made, in order; for example:
#
#   scripts/release-chroot.sh trixie --customize-hook='chroot "$1" cat /etc/debian_version'
#
# As root, mmdebstrap mounts and chroots itself; as a user it works in a user
# namespace, which needs a range in /etc/subuid and /etc/subgid.
set -euo pipefail

release=${1:-}
case $release in
  bookworm | trixie) shift ;;
  *)
    echo "release-chroot: expected a release, bookworm or trixie, not '$release'" >&2
    exit 2
    ;;
esac
command -v mmdebstrap >/dev/null || {
  echo "release-chroot: mmdebstrap is missing; scripts/install-deps.sh installs it" >&2
  exit 1
}

# The registry: where this machine's apt finds its own release, and its
# security updates.
. /etc/os-release
targets=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' | sort -u)
mirror=$(awk -v r="$VERSION_CODENAME" '$1 == r {print $2; exit}' <<<"$targets")
security=$(awk -v r="$VERSION_CODENAME-security" '$1 == r {print $2; exit}' <<<"$targets")
mirror=${PARLEYDECK_DEBIAN_MIRROR:-${mirror:-http://deb.debian.org/debian/}}
security=${PARLEYDECK_DEBIAN_SECURITY:-${security:-http://deb.debian.org/debian-security/}}

if (($(id -u) == 0)); then
  cache_root=${PARLEYDECK_CACHE:-/var/cache/parleydeck}
else
  cache_root=${PARLEYDECK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/parleydeck}
fi
cache=$(realpath -m "$cache_root/apt-$release")
mkdir -p "$cache"

# The cache goes in before anything is downloaded and comes out after the
# last hook, with what the hooks installed too; apt-get keeps what it
# fetches, which is why the hooks use it rather than apt.
exec mmdebstrap --variant=apt --skip=essential/unlink \
  --aptopt='Acquire::Retries "3"' \
  --setup-hook='mkdir -p "$1"/var/cache/apt/archives/' \
  --setup-hook="sync-in $cache /var/cache/apt/archives/" \
  "$@" \
  --customize-hook="sync-out /var/cache/apt/archives $cache" \
  "$release" /dev/null \
  "deb $mirror $release main" \
  "deb $mirror $release-updates main" \
  "deb $security $release-security main"
