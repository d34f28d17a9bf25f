#!/bin/sh
# Refreshes the README's screenshot: builds the program of the test preset
# (build/release, configured with its tests), runs its real-input test, which
# photographs the window after its compare, and copies that picture to
# docs/. The old picture is removed first, so only this run's can be copied.
# The test needs Xvfb and the tools that drive it (scripts/install-deps.sh
# build tests installs them).
# Usage: refresh-docs-screenshot.sh
set -eu
cd "$(dirname "$0")/.."
scripts/lib/require-tools.sh Xvfb xdotool xwininfo xclip import
build=build/release
shot="$build/artifacts/after-compare.png"
cmake --preset test >/dev/null
cmake --build --preset test --target KeyCompare
rm -f "$shot"
ctest --preset test -R '^e2e_real_input$'
mkdir -p docs
cp "$shot" docs/after-compare.png
echo "docs/after-compare.png refreshed from $shot"
