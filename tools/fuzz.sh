#!/usr/bin/env bash
# Builds the fuzz targets (image decoders, bitmap-font descriptors, TMX maps, particle lists, property
# lists, sprite sheets, animation lists, zip members, the SAX parser, skeleton atlases and JSON, WAV
# files, the editors' binary node tree, armature data, UI layouts) with clang and libFuzzer and runs each for a bounded time.
# Also the first editor's scenes (JSON and binary), scene triggers (TriggerFuzz: JSON or binary,
# native or handed to a script engine) and the second editor's .kbi documents (KbiFuzz).
# And what the app client reads from servers and its stores (App*Fuzz, Net*Fuzz: the version
# reply, pack archives, order, payment and avatar replies, socket.io packets, WebSocket messages
# through the script binding, store transactions, notifications, keychain, Info.plist, user defaults).
#   tools/fuzz.sh [seconds per target (default 60)] [target ...]
#   tools/fuzz.sh --print-build-dir   (prints the build folder and does nothing else)
# Build folder: $KITE_FUZZ_DIR (default build/fuzz under the checkout); $KITE_FUZZ_JOBS caps the
# build's parallel jobs (default: ninja's own choice). Seeds: files written by
# kite_fuzz_seeds plus tests/fuzz/corpus/<format>/ where present. Crashes are left in
# <build>/crashes/<target>/; the script exits non-zero when any target found one.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KITE_FUZZ_DIR:-$root/build/fuzz}"
if [ "${1:-}" = "--print-build-dir" ]; then
  echo "$build"
  exit 0
fi
seconds="${1:-60}"
shift || true

bash "$root/tools/setup.sh" --fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 \
  -DKITE_FUZZ=ON -DKITE_SANITIZE=ON \
  -DKITE_BUILD_TESTS=OFF -DKITE_BUILD_BENCH=OFF -DKITE_BUILD_TOOLS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/tests/fuzz/*Fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
jobs=()
[ -n "${KITE_FUZZ_JOBS:-}" ] && jobs=(-j "$KITE_FUZZ_JOBS")
ninja -C "$build" "${jobs[@]}" kite_fuzz_seeds "${targets[@]}"

rm -rf "$build/seeds"
"$build/tests/fuzz/kite_fuzz_seeds" "$build/seeds"

failed=0
for target in "${targets[@]}"; do
  format="$(echo "${target%Fuzz}" | tr '[:upper:]' '[:lower:]')"
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  seeds=()
  [ -d "$build/seeds/$format" ] && seeds+=("$build/seeds/$format")
  [ -d "$root/tests/fuzz/corpus/$format" ] && seeds+=("$root/tests/fuzz/corpus/$format")
  echo "== $target: ${seconds}s"
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=4096 -malloc_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" >"$build/$target.log" 2>&1; then
    echo "!! $target found a fault: see $build/$target.log and $crashes/"
    failed=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/$target.log" || true
done
exit "$failed"
