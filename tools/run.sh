#!/usr/bin/env bash
# Sets up, builds (release) and runs the kite tool; arguments go to kite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_BUILD_DIR:-$root/build/release}

bash "$root/tools/build-release.sh" kite "$build" -DKITE_BUILD_BENCH=OFF
exec "$build/tools/kite/kite" "$@"
