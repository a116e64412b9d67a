#!/usr/bin/env bash
# `export` (Markdown, then HTML) side by side with `list` of the same export
# (bench/pair_bench.py runs them in turn, A B A B ...). Each export writes
# into a new folder under OUT-DIR, made inside the timed command; the folders
# are removed after each comparison, outside it.
#
#   bench/export_compare.sh EXPORT [RUNS] [BUILD] [OUT-DIR]
#
# OUT-DIR defaults to a new folder in /dev/shm when there is one (the pages'
# disk then adds nothing of its own), else under the system's temporary folder.
set -euo pipefail
export_path=$(realpath "$1")
runs=${2:-7}
build=${3:-build/release}
cli=$(realpath "$build/src/cli/parleydeck-cli")
pair=$(realpath "$(dirname "$0")/pair_bench.py")
if [[ -n ${4:-} ]]; then
  mkdir -p "$4"
  out=$(mktemp -d -p "$4")
elif [[ -d /dev/shm ]]; then
  out=$(mktemp -d -p /dev/shm)
else
  out=$(mktemp -d)
fi
trap 'rm -rf "$out"' EXIT

list="exec $cli list $export_path >/dev/null"
for format in markdown html; do
  echo "== export --format $format (A) against list (B)" >&2
  "$pair" --runs "$runs" "exec $cli export --format $format $export_path \$(mktemp -d -p $out)" "$list"
  rm -rf "${out:?}"/*
done
