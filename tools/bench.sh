#!/usr/bin/env bash
# Sets up, builds the release benchmarks and runs them; prints each figure beside its floor.
# The optional argument is a benchmark filter (a regular expression), e.g. tools/bench.sh Renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_BENCH_BUILD_DIR:-$root/build/release}

bash "$root/tools/setup.sh" >&2

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKITE_BUILD_TESTS=OFF -DKITE_BUILD_BENCH=ON \
  "${launcher[@]}" >&2
cmake --build "$build" --target kite_bench -j "${KITE_JOBS:-$(nproc)}" >&2
filter=()
[[ $# -gt 0 ]] && filter=("--benchmark_filter=$1")
exec "$build/bench/kite_bench" "${filter[@]}"
