#!/usr/bin/env bash
# Sets up, builds the release benchmarks and runs them; prints each figure beside its floor.
# The optional argument is a benchmark filter (a regular expression), e.g. tools/bench.sh Renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_BUILD_DIR:-$root/build/release}

bash "$root/tools/build-release.sh" kite_bench "$build" -DKITE_BUILD_BENCH=ON
filter=()
[[ $# -gt 0 ]] && filter=("--benchmark_filter=$1")
exec "$build/bench/kite_bench" "${filter[@]}"
