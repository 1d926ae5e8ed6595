#!/usr/bin/env bash
# Sets up, builds (release) and runs the kite tool; arguments go to kite. Without arguments it
# runs the sample script (samples/hello) with its library shipped as bytecode.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_BUILD_DIR:-$root/build/release}

bash "$root/tools/setup.sh" >&2

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKITE_BUILD_TESTS=OFF -DKITE_BUILD_BENCH=OFF \
  "${launcher[@]}" >&2
cmake --build "$build" --target kite kite_sample -j "${KITE_JOBS:-$(nproc)}" >&2
if [ $# -eq 0 ]; then
  set -- run "$build/samples/hello/main.js"
fi
exec "$build/tools/kite/kite" "$@"
