#!/bin/sh
# Click-to-result time of a full compare in the real window on a real X
# server (Xvfb). Usage: bench/gui-bench.sh BUILD_DIR [runs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../scripts/with-xvfb.sh" "$1/bench/keycompare_gui_bench" "${2:-5}"
