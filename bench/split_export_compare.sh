#!/usr/bin/env bash
# An export split over numbered files against the same conversations in one
# file, side by side in one run (bench/pair_bench.py runs them in turn, A B A B ...):
# zipped against zipped, the unpacked folder against the bare file.
#
#   bench/split_export_compare.sh EXPORT.json [RUNS] [BUILD]
#
# Lays EXPORT.json out with make-split-export
# (PARLEYDECK_SPLIT_TOOL names it; 100 conversations a file), then joins the
# numbered files back into one conversations.json (the split rewrites picture
# pointers, so the original is not the same text), zips it beside the same
# other members, checks that both forms list the same, and times `list`.
set -euo pipefail
export_json=$1
runs=${2:-9}
build=${3:-build/release}
tool=${PARLEYDECK_SPLIT_TOOL:-../shared/tools/make-split-export}
cli=$(realpath "$build/src/cli/parleydeck-cli")
pair=$(realpath "$(dirname "$0")/pair_bench.py")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" --per-shard 100 "$export_json" "$work/split.zip"
"$tool" --per-shard 100 "$export_json" "$work/split"
python3 - "$work" <<'PY'
import json, os, sys, zipfile
work = sys.argv[1]
folder = os.path.join(work, "split")
files = json.load(open(os.path.join(folder, "export_manifest.json")))["logical_files"]["conversations.json"]["files"]
inner = [open(os.path.join(folder, f), "rb").read().strip()[1:-1] for f in files]
joined = b"[" + b",".join(p for p in inner if p) + b"]"
open(os.path.join(work, "single.json"), "wb").write(joined)
with zipfile.ZipFile(os.path.join(work, "split.zip")) as src, \
        zipfile.ZipFile(os.path.join(work, "single.zip"), "w", zipfile.ZIP_DEFLATED) as dst:
    for name in src.namelist():
        if not name.startswith("conversations-") and name != "export_manifest.json":
            dst.writestr(name, src.read(name))
    dst.writestr("conversations.json", joined)
PY
cmp <("$cli" list "$work/split.zip") <("$cli" list "$work/single.zip")
cmp <("$cli" list "$work/split") <("$cli" list "$work/single.json")
echo "both forms list the same" >&2

cd "$work"
"$pair" --runs "$runs" "exec $cli list split.zip >/dev/null" "exec $cli list single.zip >/dev/null"
"$pair" --runs "$runs" "exec $cli list split >/dev/null" "exec $cli list single.json >/dev/null"
