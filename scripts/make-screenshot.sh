#!/usr/bin/env bash
# Remakes docs/screenshot.png: the real window under Xvfb, with a generated
# sample export loaded and searched for 京都, the first hit shown with the
# term marked in its transcript.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target window_screenshot
sample=$(mktemp --suffix=.json)
trap 'rm -f "$sample"' EXIT
../shared/tools/make-export --conversations 40 --seed 11 "$sample"
xvfb-run -a -s "-screen 0 1280x800x24" build/release/tools/window_screenshot "$sample" docs/screenshot.png 0 京都
echo "docs/screenshot.png updated"
