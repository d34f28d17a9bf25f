#!/bin/sh
# Refreshes the README's screenshot: runs the real-input test of a built tree,
# which photographs the window after its compare, and copies that picture to
# docs/. The old picture is removed first, so only this run's can be copied.
# Usage: refresh-docs-screenshot.sh [BUILD_DIR]   (build/release by default)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
shot="$build/artifacts/after-compare.png"
rm -f "$shot"
ctest --test-dir "$build" -R '^e2e_real_input$' --output-on-failure
mkdir -p docs
cp "$shot" docs/after-compare.png
echo "docs/after-compare.png refreshed from $shot"
