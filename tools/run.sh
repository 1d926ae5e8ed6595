#!/usr/bin/env bash
# Sets up, builds (release) and runs the kite tool; arguments go to kite. Without arguments it
# runs the game-hall client headless for 300 frames (kite app --frames 300) from the sample
# bundle the build makes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_BUILD_DIR:-$root/build/release}

targets=kite,kite_sample
# The hall sample's bundle and packs, once the sample is part of the tree.
[ -f "$root/samples/hall/CMakeLists.txt" ] && targets=$targets,kite_hall_sample
bash "$root/tools/build-release.sh" "$targets" "$build" -DKITE_BUILD_BENCH=OFF
if [ $# -eq 0 ]; then
  set -- app --frames 300
fi
exec "$build/tools/kite/kite" "$@"
