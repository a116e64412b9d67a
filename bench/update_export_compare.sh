#!/usr/bin/env bash
# export --update into a folder already in step with the export, and with 1%
# of its conversations changed, each side by side with `list` of the same
# export (bench/pair_bench.py runs them in turn, A B A B ...).
#
#   bench/update_export_compare.sh EXPORT.json [RUNS] [BUILD]
#
# Brings a folder in step with EXPORT.json, then writes a copy of it with
# every hundredth conversation's update_time moved an hour on. The changed
# run starts each time from the folder in step: the pages it rewrites (and
# the index) are put back from a copy first, inside the timed command (a
# copy of 1% of the pages; `cp` of the same files alone is timed last, to
# be taken off).
set -euo pipefail
export_json=$(realpath "$1")
runs=${2:-7}
build=${3:-build/release}
cli=$(realpath "$build/src/cli/parleydeck-cli")
pair=$(realpath "$(dirname "$0")/pair_bench.py")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$export_json" "$work/changed.json" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
seen = 0
def bump(m):
    global seen
    seen += 1
    if seen % 100:
        return m.group(0)
    return m.group(1) + repr(float(m.group(2)) + 3600) + m.group(3)
# A conversation's update_time stands between its create_time and its mapping.
out = re.sub(r'("create_time": [0-9.]+, "update_time": )([0-9.]+)(, "mapping")', bump, text)
open(sys.argv[2], "w", encoding="utf-8").write(out)
print(f"{seen} conversations, {seen // 100} changed", file=sys.stderr)
PY

"$cli" export --update "$export_json" "$work/notes"
# The pages the changed export rewrites, and the index, kept as they are in step.
mkdir "$work/kept"
cp -a "$work/notes" "$work/scratch"
"$cli" export --update "$work/changed.json" "$work/scratch"
(cd "$work/scratch" && find . -maxdepth 1 -type f -newer "$work/notes/index.md" -print0) |
    (cd "$work/notes" && xargs -0 -r cp -p -t "$work/kept")
rm -rf "$work/scratch"
echo "$(ls "$work/kept" | wc -l) files put back before each changed run" >&2
"$cli" export --update "$export_json" "$work/notes"

cd "$work"
echo "== in step: export --update (A) against list (B)" >&2
"$pair" --runs "$runs" "exec $cli export --update $export_json notes 2>/dev/null" \
    "exec $cli list $export_json >/dev/null"
echo "== 1% changed: put back + export --update (A) against list (B)" >&2
"$pair" --runs "$runs" "cp -p kept/* notes/ && exec $cli export --update changed.json notes 2>/dev/null" \
    "exec $cli list changed.json >/dev/null"
echo "== the putting back alone" >&2
"$pair" --runs "$runs" "cp -p kept/* notes/"
