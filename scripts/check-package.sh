#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh and checks what it holds:
# the two programs in /usr/bin, the desktop entry, the metainfo and every icon
# under one id, the manual pages, the copyright file and the changelogs,
# nothing else, no config.ini, the hand-added dependencies next to the
# computed Qt and archive libraries, a version that names the package's
# Debian release, the desktop and AppStream validators' verdicts on the files
# as installed; then, in a fresh chroot of the package's release
# (scripts/release-chroot.sh), that apt installs it with what it depends on
# and nothing else there before, that the installed parleydeck-cli lists
# exports and archives (a damaged one too) exactly as this machine's own
# build does, that the installed viewer starts on Qt's offscreen platform and
# stays up, and that release's lintian's verdict on the whole package: any
# error or warning fails. A lintian override is allowed only with a comment
# above it that says why the tag does not apply.
#
#   scripts/check-package.sh           build the package for this machine's release, then check it
#   scripts/check-package.sh RELEASE   build the package for RELEASE (bookworm, trixie), then check it
#   scripts/check-package.sh FILE.deb  check a package built before
#
# The chroot needs root, or a range in /etc/subuid for mmdebstrap's user
# namespace. For a package of another release than this machine's, this
# machine's own output comes from its own package, built when missing.
set -euo pipefail
deb=
target_release=
if (($#)); then
  if [[ $1 == *.deb ]]; then deb=$(realpath -e "$1"); else target_release=$1; fi
fi
cd "$(dirname "$0")/.."

# The application id, as the top CMakeLists.txt sets it.
id=$(sed -n 's/^set(PARLEYDECK_APP_ID "\(.*\)")$/\1/p' CMakeLists.txt)
[[ -n $id ]] || { echo "check-package: no application id in CMakeLists.txt" >&2; exit 1; }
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

# The Debian releases a package can be for, by number.
declare -A codenames=([12]=bookworm [13]=trixie)
host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
host_package_dir=${PARLEYDECK_PACKAGE_DIR:-build/package}

if [[ -z $deb ]]; then
  # Not captured through tee: reopening /dev/stderr would truncate a log file.
  if [[ -n $target_release ]]; then
    ./scripts/package.sh "$target_release"
    deb=$(realpath -e "build/package-$target_release"/parleydeck_*.deb)
  else
    ./scripts/package.sh
    deb=$(realpath -e "$host_package_dir"/parleydeck_*.deb)
  fi
fi
echo "check-package: checking $deb"

# Control fields. The version is the project's, then the Debian revision
# that names the release: 1~deb13u1 is for Debian 13.
field() { dpkg-deb -f "$deb" "$1"; }
deb_version=$(field Version)
number=$(sed -n 's/^.*-1~deb\([0-9]*\)u1$/\1/p' <<<"$deb_version")
deb_release=${codenames[$number]:-}
if [[ -z $deb_release ]]; then
  echo "check-package: Version $deb_version names no known Debian release (expected $version-1~debNNu1," \
       "NN one of ${!codenames[*]})" >&2
  exit 1
fi
[[ -z $target_release || $deb_release == "$target_release" ]] ||
  fail "the package built for $target_release says it is for $deb_release ($deb_version)"
[[ $deb_version == "$version-1~deb${number}u1" ]] ||
  fail "Version is '$deb_version', expected $version-1~deb${number}u1"
echo "check-package: the package is for Debian $number ($deb_release)"

arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "parleydeck_${deb_version}_${arch}.deb" ]] ||
  fail "file name $(basename "$deb"), expected parleydeck_${deb_version}_${arch}.deb"

[[ $(field Package) == parleydeck ]] || fail "Package is '$(field Package)'"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
depends=$(field Depends)
echo "check-package: Depends: $depends"
# The libraries' package names differ between releases (libzip4 in Debian
# 12, libzip5 in 13); that they are the release's own is shown by apt in
# the chroot below.
for dep in fonts-noto-cjk fonts-noto-color-emoji qt6-qpa-plugins qt6-translations-l10n \
           'libqt6core6[a-z0-9]*' 'libqt6widgets6[a-z0-9]*' 'libc6' 'libzip[0-9]+' 'libdeflate0' 'libsimdjson[0-9]+' \
           'libcmark-gfm0[a-z0-9.]*' 'libcmark-gfm-extensions0[a-z0-9.]*'; do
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
  /usr/share/doc/parleydeck/copyright
  /usr/share/doc/parleydeck/changelog.gz
  /usr/share/doc/parleydeck/changelog.Debian.gz
  /usr/share/man/man1/parleydeck.1.gz
  /usr/share/man/man1/parleydeck-cli.1.gz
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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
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

# The package installed in a fresh chroot of its release; what ran there is
# judged below, in the order of the checks. The export lists are taken from
# the test fixtures, from archives of one made here (whole, and damaged as a
# download cut short is) and, where the export generator is at hand, from a
# generated export.
inputs=$work/inputs
results=$work/results
mkdir -p "$inputs" "$results"
cp tests/data/sample-small.json tests/data/edge-cases.json tests/data/empty.json "$inputs/"
python3 - "$inputs" <<'PY'
import sys, zipfile
folder = sys.argv[1]
def archive(name, members):
    with zipfile.ZipFile(f"{folder}/{name}", "w", zipfile.ZIP_DEFLATED) as z:
        for member, data in members:
            z.writestr(member, data)
sample = open(f"{folder}/sample-small.json", "rb").read()
archive("export.zip", [("conversations.json", sample), ("chat.html", b"<html></html>")])
archive("member-empty.zip", [("conversations.json", b"")])
whole = open(f"{folder}/export.zip", "rb").read()
open(f"{folder}/cut-in-half.zip", "wb").write(whole[: len(whole) // 2])
open(f"{folder}/end-record-cut.zip", "wb").write(whole[:-5])
PY
make_export=${PARLEYDECK_MAKE_EXPORT:-../shared/tools/make-export}
if [[ -x $make_export ]]; then
  "$make_export" --conversations 60 --seed 29 "$inputs/generated.json"
else
  echo "check-package: no export generator at $make_export; listing the fixtures and archives only"
fi
echo "check-package: installing it in a fresh $deb_release chroot"
./scripts/release-chroot.sh "$deb_release" \
  --customize-hook='mkdir -p "$1/check/inputs"' \
  --customize-hook="upload $deb /check/$(basename "$deb")" \
  --customize-hook="upload scripts/check-installed.sh /check/check-installed.sh" \
  --customize-hook="sync-in $inputs /check/inputs" \
  --customize-hook="chroot \"\$1\" bash /check/check-installed.sh /check/$(basename "$deb") /check/inputs /check/out" \
  --customize-hook="sync-out /check/out $results"
result() { cat "$results/$1" 2>/dev/null; }
if [[ $(result install.status) != 0 ]]; then
  fail "apt-get cannot install the package on $deb_release:"$'\n'"$(tail -n 20 "$results/install.log")"
fi

# The packaged companion tells the project's version.
got=$(result version.txt)
[[ $got == "parleydeck-cli $version" ]] || fail "parleydeck-cli --version says '$got' on $deb_release"

# The installed companion lists every input as this machine's own build
# does: out, err and exit status alike.
if [[ $deb_release == "$host_release" ]]; then
  host_cli=$root/usr/bin/parleydeck-cli
else
  # This machine's package of the same source: brought up to date (a
  # build already done costs seconds).
  host_deb=$(./scripts/package.sh | tail -n 1)
  dpkg-deb -x "$host_deb" "$work/host"
  host_cli=$work/host/usr/bin/parleydeck-cli
fi
for input in "$inputs"/*; do
  name=$(basename "$input")
  # The chroot saw its inputs under /check/inputs; this machine's paths are
  # put in that place, in any message naming the file.
  set +e
  host_out=$("$host_cli" list "$input" 2>"$work/host.err")
  host_status=$?
  set -e
  host_err=$(sed "s|$inputs|/check/inputs|g" "$work/host.err")
  [[ $(result "list-$name.out") == "$host_out" ]] ||
    fail "parleydeck-cli list $name prints on $deb_release what it does not print here:"$'\n'"$(diff <(echo "$host_out") "$results/list-$name.out" | head -n 10)"
  [[ $(result "list-$name.err") == "$host_err" ]] ||
    fail "parleydeck-cli list $name says on $deb_release: '$(result "list-$name.err")'; here: '$host_err'"
  [[ $(result "list-$name.status") == "$host_status" ]] ||
    fail "parleydeck-cli list $name exits with $(result "list-$name.status") on $deb_release, here with $host_status"
  echo "check-package: list $name: $(result "list-$name.out" | wc -l) line(s), exit status $host_status, as here"
done

# The viewer started, and was still running when timeout ended it. What it
# printed is shown, not judged: Qt's offscreen platform notes what it does
# not support.
if [[ $(result viewer.status) == 124 ]]; then
  echo "check-package: the installed viewer ran for 8 s on $deb_release until stopped; it printed:"
  result viewer.log
else
  fail "the installed viewer ended with status $(result viewer.status) within 8 s on $deb_release:"$'\n'"$(result viewer.log)"
fi

# Compressed as Debian's tools do (gzip -9n): no file name or time stamp in
# the header, and the maximum compression flag.
for gz in /usr/share/doc/parleydeck/changelog.gz /usr/share/doc/parleydeck/changelog.Debian.gz \
          /usr/share/man/man1/parleydeck.1.gz \
          /usr/share/man/man1/parleydeck-cli.1.gz; do
  [[ -f $root$gz ]] || continue
  gzip -t "$root$gz" || { fail "$gz is not a valid gzip file"; continue; }
  read -r -a header < <(od -An -tu1 -N9 "$root$gz")
  [[ ${header[3]} == 0 && ${header[4]}${header[5]}${header[6]}${header[7]} == 0000 &&
     ${header[8]} == 2 ]] || fail "$gz is not compressed with gzip -9n (header ${header[*]})"
done

# The copyright file: Debian's machine-readable format, with LICENSE's
# holder, years and licence text.
copyright=$root/usr/share/doc/parleydeck/copyright
if [[ -f $copyright ]]; then
  head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  notice=$(sed -n 's/^Copyright (c) \(.*\)$/\1/p' LICENSE)
  [[ -n $notice ]] || fail "LICENSE has no copyright line"
  grep -qx "Copyright: $notice" "$copyright" || fail "the copyright file does not say 'Copyright: $notice'"
  # The licence text as LICENSE has it after its copyright line, as the
  # copyright file's last paragraph holds it: indented, empty lines as ".".
  want=$(sed '1,/^Copyright (c) /d' LICENSE | sed '/./,$!d')
  got=$(sed -n '/^License: /h; /^License: /!H; ${x; p}' "$copyright" | sed '1d; s/^ //; s/^\.$//')
  [[ $got == "$want" ]] || fail "the copyright file's licence text differs from LICENSE"
fi

# The changelog: the repository's, and its newest entry is this version.
changelog=$root/usr/share/doc/parleydeck/changelog.gz
if [[ -f $changelog ]]; then
  zcat "$changelog" | cmp -s - packaging/changelog || fail "changelog.gz is not packaging/changelog"
  newest=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version)
  [[ $newest == "$version" ]] || fail "the changelog's newest entry is $newest, expected $version"
fi
# The package's own entry: its version, for its release.
changelog=$root/usr/share/doc/parleydeck/changelog.Debian.gz
if [[ -f $changelog ]]; then
  newest=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version)
  [[ $newest == "$deb_version" ]] || fail "changelog.Debian.gz's entry is $newest, expected $deb_version"
  distribution=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Distribution)
  [[ $distribution == "$deb_release" ]] ||
    fail "changelog.Debian.gz's entry is for $distribution, expected $deb_release"
fi

# The manual pages render without a warning and hold what a reader looks for.
render() { MANWIDTH=80 MANPAGER=cat man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null; }
page_text() { MANWIDTH=80 MANPAGER=cat man -E UTF-8 -l "$1" 2>/dev/null; }
for name in parleydeck parleydeck-cli; do
  page=$root/usr/share/man/man1/$name.1.gz
  [[ -f $page ]] || continue
  warnings=$(render "$page")
  [[ -z $warnings ]] || fail "man warns about $name.1:"$'\n'"$warnings"
done
page=$root/usr/share/man/man1/parleydeck-cli.1.gz
if [[ -f $page ]]; then
  text=$(page_text "$page")
  for section in NAME SYNOPSIS DESCRIPTION 'OUTPUT FORMAT' 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
    grep -qx "$section" <<<"$text" || fail "parleydeck-cli.1 has no $section section"
  done
  # Every command the packaged tool's --help lists is in the page's
  # description, which help2man makes from that --help.
  description=$(sed -n '/^DESCRIPTION$/,/^[A-Z]/p' <<<"$text")
  commands=$(result help.txt | sed -n 's/^  \([a-z-][a-z-]*\) .*/\1/p')
  [[ -n $commands ]] || fail "parleydeck-cli --help lists no command"
  for command in $commands; do
    grep -Eq "^ +$command( |$)" <<<"$description" || fail "parleydeck-cli.1 does not describe $command"
  done
fi
page=$root/usr/share/man/man1/parleydeck.1.gz
if [[ -f $page ]]; then
  text=$(page_text "$page")
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONFIGURATION FILES 'EXIT STATUS' 'SEE ALSO'; do
    grep -qx "$section" <<<"$text" || fail "parleydeck.1 has no $section section"
  done
  for phrase in /usr/bin/config.ini StartHidden 'command line is not read'; do
    grep -q -- "$phrase" <<<"$text" || fail "parleydeck.1 does not mention '$phrase'"
  done
fi

# Debian's own checker. Its verdict counts for errors and warnings; the
# informational tags it also prints do not.
overrides=$root/usr/share/lintian/overrides/parleydeck
if [[ -f $overrides ]]; then
  # Every override needs the comment that says why its tag does not apply.
  uncommented=$(awk '/^[^#[:space:]]/ && prev !~ /^#/ {print} {prev = $0}' "$overrides")
  [[ -z $uncommented ]] || fail "lintian overrides without a comment:"$'\n'"$uncommented"
fi
echo "check-package: $deb_release's lintian $(result lintian-version.txt | sed 's/^Lintian v//')"
result lintian.txt
[[ $(result lintian.status) == 0 ]] || fail "lintian on $deb_release reports errors or warnings"

if ((failures)); then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: $deb is complete"
