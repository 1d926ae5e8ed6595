#!/usr/bin/env bash
# Sets up and builds targets in Release: build-release.sh TARGET[,TARGET…] BUILD_DIR [cmake options…].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1 build=$2
shift 2

bash "$root/tools/setup.sh" >&2

# As in test.sh: paths below the root count relative to it, so that every clone shares the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKITE_BUILD_TESTS=OFF "$@" "${launcher[@]}" >&2
IFS=, read -r -a targets <<< "$target"
cmake --build "$build" --target "${targets[@]}" -j "${KITE_JOBS:-$(nproc)}" >&2
