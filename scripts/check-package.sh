#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh and checks what it holds:
# the two programs in /usr/bin, the desktop entry, the metainfo and every icon
# under one id, nothing else, no config.ini, the hand-added dependencies next
# to the computed Qt and archive libraries, and the desktop and AppStream
# validators' verdicts on the files as installed.
#
#   scripts/check-package.sh          build the package, then check it
#   scripts/check-package.sh FILE.deb check a package built before
set -euo pipefail
deb=
if (($#)); then deb=$(realpath -e "$1"); fi
cd "$(dirname "$0")/.."

id=io.github.parleydeck.parleydeck
sizes=(16 24 32 48 64 128 256)

failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

# The version, as project() in CMakeLists.txt sets it.
version=$(sed -n 's/^project(Parleydeck VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "check-package: no version in CMakeLists.txt" >&2; exit 1; }
release=$(cut -d. -f1-3 <<<"$version")

if [[ -z $deb ]]; then
  # Not captured through tee: reopening /dev/stderr would truncate a log file.
  ./scripts/package.sh
  deb=$(realpath -e "${PARLEYDECK_PACKAGE_DIR:-build/package}"/parleydeck_*.deb)
fi
echo "check-package: checking $deb"

arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "parleydeck_${version}_${arch}.deb" ]] ||
  fail "file name $(basename "$deb"), expected parleydeck_${version}_${arch}.deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == parleydeck ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', expected $version"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
depends=$(field Depends)
echo "check-package: Depends: $depends"
for dep in fonts-noto-cjk qt6-qpa-plugins 'libqt6core6[a-z0-9]*' 'libqt6widgets6[a-z0-9]*' 'libc6' \
           'libzip4' 'libdeflate0'; do
  grep -Eq "(^|, )${dep}( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done

# The file list: exactly what is expected, nothing more.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./|/|' | sort)
expected=(
  /usr/bin/parleydeck
  /usr/bin/parleydeck-cli
  "/usr/share/applications/$id.desktop"
  "/usr/share/metainfo/$id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$id.svg"
)
for s in "${sizes[@]}"; do expected+=("/usr/share/icons/hicolor/${s}x${s}/apps/$id.png"); done
expected_sorted=$(printf '%s\n' "${expected[@]}" | sort)
missing=$(comm -13 <(echo "$files") <(echo "$expected_sorted"))
extra=$(comm -23 <(echo "$files") <(echo "$expected_sorted"))
[[ -z $missing ]] || fail "missing from the package:"$'\n'"$missing"
[[ -z $extra ]] || fail "not expected in the package:"$'\n'"$extra"
grep -qi 'config\.ini' <<<"$files" && fail "the package ships a config.ini"
for bin in parleydeck parleydeck-cli; do
  mode=$(awk -v f="./usr/bin/$bin" '$6 == f {print $1}' <<<"$listing")
  [[ -z $mode || $mode == -rwxr-xr-x ]] || fail "/usr/bin/$bin has mode $mode"
done

# The files as they would be installed.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [[ -f $desktop ]]; then
  # Hints are advice, not faults; the validator's exit status says which.
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
  grep -qx "Exec=parleydeck" "$desktop" || fail "the desktop entry's Exec is not plain 'parleydeck'"
  grep -q '%[fFuU]' "$desktop" && fail "the desktop entry passes files on the command line"
  grep -q '^MimeType=' "$desktop" && fail "the desktop entry claims file types"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's Icon is not $id"
  grep -qx "Name=Parleydeck" "$desktop" || fail "the desktop entry's Name is not Parleydeck"
  grep -q '^Comment\[ja\]=' "$desktop" || fail "the desktop entry has no Japanese comment"
fi
if [[ -f $metainfo ]]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
  # The tree check also finds the desktop entry the metainfo names.
  appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
  grep -q "<release version=\"$release\"" "$metainfo" ||
    fail "the metainfo has no release entry for $release"
fi

for s in "${sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/$id.png
  [[ -f $png ]] || continue
  file -b "$png" | grep -q "^PNG image data, $s x $s," || fail "${s}x${s} icon is $(file -b "$png")"
done

# The packaged companion tells the project's version.
cli=$root/usr/bin/parleydeck-cli
if [[ -x $cli ]]; then
  got=$("$cli" --version) || fail "parleydeck-cli --version failed"
  [[ $got == "parleydeck-cli $version" ]] || fail "parleydeck-cli --version says '$got'"
fi

if ((failures)); then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: $deb is complete"
