#!/usr/bin/env bash
# Exits 0 when every failed test of the last ctest run that ran failed only because the leak
# checker itself crashed (its tracer caught a signal), so that no sanitizer finding was made.
# Tests that did not run (their fixture failed) count with the ones they waited on.
# Usage: only-checker-crashes.sh <build>/Testing/Temporary
set -euo pipefail
dir=$1
[[ -s $dir/LastTestsFailed.log && -f $dir/LastTest.log ]] || exit 1
awk '
  FNR == NR { sub(/^[0-9]+:/, ""); failed[$0] = 1; next }
  /^[0-9]+\/[0-9]+ Testing: / { name = $3; crash = 0; finding = 0; next }
  /LeakSanitizer has encountered a fatal error/ { crash = 1 }
  /ERROR: [A-Za-z]+Sanitizer|runtime error: |\[  FAILED  \]/ { finding = 1 }
  /^Test Failed/ && (name in failed) { ran++; if (!crash || finding) bad++ }
  END { exit (ran > 0 && bad == 0) ? 0 : 1 }
' "$dir/LastTestsFailed.log" "$dir/LastTest.log"
