#!/usr/bin/env bash
# Sets up, builds the release benchmarks and runs them; prints each figure beside its floor.
# Without an argument every benchmark runs in a process of its own (tools/bench-each.sh) and one
# target table ends the run; the exit code is non-zero when a target is missed or suspect.
# The optional argument is a benchmark filter (a regular expression) run in one process, e.g.
# tools/bench.sh Renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_BUILD_DIR:-$root/build/release}

bash "$root/tools/build-release.sh" kite_bench "$build" -DKITE_BUILD_BENCH=ON
if [[ $# -eq 0 ]]; then
  exec bash "$root/tools/bench-each.sh" "$build/bench/kite_bench"
fi
exec "$build/bench/kite_bench" "--benchmark_filter=$1"
