#!/usr/bin/env bash
# Run by scripts/check-package.sh as root inside a fresh chroot of the
# package's release: installs the package as a user would, runs what it
# installed, then that release's lintian over it, and writes what each gave
# into OUT-DIR for check-package.sh to judge (it judges nothing itself).
#
#   check-installed.sh PACKAGE.deb INPUT-DIR OUT-DIR
#
# OUT-DIR gets: install.log and install.status; version.txt and help.txt
# (parleydeck-cli --version, --help); for every file of INPUT-DIR,
# list-NAME.out, list-NAME.err and list-NAME.status of `parleydeck-cli list`;
# viewer.log and viewer.status of the viewer started offscreen under
# timeout; lintian-version.txt, lintian.txt and lintian.status.
set -uo pipefail
deb=$(realpath "$1")
inputs=$(realpath "$2")
out=$3
mkdir -p "$out"

# Only what the package depends on: without recommends, a dependency the
# package lacks cannot come in through another package's recommendation.
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$out/install.log" 2>&1
echo $? >"$out/install.status"

parleydeck-cli --version >"$out/version.txt" 2>&1
parleydeck-cli --help >"$out/help.txt" 2>&1
for input in "$inputs"/*; do
  name=$(basename "$input")
  parleydeck-cli list "$input" >"$out/list-$name.out" 2>"$out/list-$name.err"
  echo $? >"$out/list-$name.status"
done

# The viewer, as installed, on Qt's offscreen platform: it must still be
# running when timeout ends it (status 124). A missing library or platform
# plugin ends it at once with another status. It runs in a network
# namespace of its own: the chroot shares the machine's, where a viewer of
# the same name already running (its one-copy claim is an abstract socket)
# would end this one at once.
runtime=$(mktemp -d)
chmod 700 "$runtime"
(cd / && XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen unshare --net timeout 8 parleydeck) >"$out/viewer.log" 2>&1
echo $? >"$out/viewer.status"

# This release's lintian, installed after the checks above so that nothing
# of it was there while they ran.
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends lintian >>"$out/install.log" 2>&1
lintian --version >"$out/lintian-version.txt" 2>&1
lintian --fail-on error,warning --tag-display-limit 0 --display-info "$deb" >"$out/lintian.txt" 2>&1
echo $? >"$out/lintian.status"
exit 0
