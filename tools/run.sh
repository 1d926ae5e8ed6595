#!/usr/bin/env bash
# Sets up, builds (release) and runs the kite tool; arguments go to kite. Without arguments it
# runs the sample script (samples/hello) with its library shipped as bytecode.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_BUILD_DIR:-$root/build/release}

bash "$root/tools/build-release.sh" kite,kite_sample "$build" -DKITE_BUILD_BENCH=OFF
if [ $# -eq 0 ]; then
  set -- run "$build/samples/hello/main.js"
fi
exec "$build/tools/kite/kite" "$@"
