#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. Extra arguments go to ctest (e.g. -L base); GTEST_FILTER='*Value*'
# narrows the cases each test executable runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KITE_TEST_BUILD_DIR:-$root/build/test}
jobs=${KITE_JOBS:-$(nproc)}

bash "$root/tools/setup.sh"

# Paths below the root count relative to it, so that every clone shares the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Debug info names the build folder; leave it out of the hash so clones share objects too.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Line tables are all the sanitizers' reports need; full debug info only slows the build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DKITE_SANITIZE=ON -DKITE_WERROR=ON \
  -DKITE_BUILD_TESTS=ON -DKITE_BUILD_BENCH=ON -DKITE_BUILD_TOOLS=ON "${launcher[@]}"

start=$(date +%s)
cmake --build "$build" -j "$jobs"
echo "test.sh: build took $(( $(date +%s) - start )) s"

# The leak checker's walk of dynamic TLS blocks reads a stale block of a library the GL driver
# loaded and unloaded, and crashes at exit; our code keeps nothing there.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$(date +%s)
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
if (( status != 0 )) && bash "$root/tools/only-checker-crashes.sh" "$build/Testing/Temporary"; then
  # The leak checker crashed in its own thread-stopping code: no finding, no check. Run those
  # tests (and the ones that waited on them) again so that the check is made.
  echo "test.sh: the leak checker crashed; running the failed tests once more"
  status=0
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --rerun-failed || status=$?
fi
echo "test.sh: tests took $(( $(date +%s) - start )) s"
exit "$status"
