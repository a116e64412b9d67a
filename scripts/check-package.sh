#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh and checks what it holds:
# the two programs in /usr/bin, the desktop entry, the metainfo and every icon
# under one id, the manual pages, the copyright file and the changelog,
# nothing else, no config.ini, the hand-added dependencies next to the
# computed Qt and archive libraries, the desktop and AppStream validators'
# verdicts on the files as installed, and lintian's on the whole package: any
# error or warning fails. A lintian override is allowed only with a comment
# above it that says why the tag does not apply.
#
#   scripts/check-package.sh          build the package, then check it
#   scripts/check-package.sh FILE.deb check a package built before
set -euo pipefail
deb=
if (($#)); then deb=$(realpath -e "$1"); fi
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
for dep in fonts-noto-cjk fonts-noto-color-emoji qt6-qpa-plugins qt6-translations-l10n \
           'libqt6core6[a-z0-9]*' 'libqt6widgets6[a-z0-9]*' 'libc6' 'libzip4' 'libdeflate0' 'libsimdjson14' \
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

# Compressed as Debian's tools do (gzip -9n): no file name or time stamp in
# the header, and the maximum compression flag.
for gz in /usr/share/doc/parleydeck/changelog.gz /usr/share/man/man1/parleydeck.1.gz \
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
if [[ -f $page && -x $cli ]]; then
  text=$(page_text "$page")
  for section in NAME SYNOPSIS DESCRIPTION 'OUTPUT FORMAT' 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
    grep -qx "$section" <<<"$text" || fail "parleydeck-cli.1 has no $section section"
  done
  # Every command the packaged tool's --help lists is in the page's
  # description, which help2man makes from that --help.
  description=$(sed -n '/^DESCRIPTION$/,/^[A-Z]/p' <<<"$text")
  commands=$("$cli" --help | sed -n 's/^  \([a-z-][a-z-]*\) .*/\1/p')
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
echo "check-package: lintian $(lintian --version | sed 's/^Lintian v//')"
lintian --fail-on error,warning --tag-display-limit 0 --display-info "$deb" ||
  fail "lintian reports errors or warnings"

if ((failures)); then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: $deb is complete"
